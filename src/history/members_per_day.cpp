#include "history/members_per_day.h"

#include "history/member_table.h"
#include "history/reference_days.h"
#include "members/member_identity.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/progression_queries.h"

#include <deque>

namespace vemo {

namespace {

struct Score {
    bool present = false;
    std::optional<qint64> points;
};

// One day's members by member number, their rows added up.
struct DayScores {
    int index = 0;
    std::vector<Score> scores;
    std::vector<quint32> members; // those present, in the order of their first rows
};

DayScores readDay(Database& db, const HistoryDay& day, int index,
                  const std::vector<quint32>& memberOf, size_t size) {
    DayScores day_{index, std::vector<Score>(size), {}};
    for (const HistoryRow& row : readHistoryRows(db, day)) {
        const quint32 member = row.name < memberOf.size() ? memberOf[row.name] : row.name;
        if (member >= day_.scores.size())
            day_.scores.resize(size_t(member) + 1);
        Score& score = day_.scores[member];
        if (!score.present) {
            score = Score{true, row.points};
            day_.members.push_back(member);
            continue;
        }
        qint64 sum = 0;
        if (!score.points || !row.points ||
            __builtin_add_overflow(*score.points, *row.points, &sum))
            score.points.reset();
        else
            score.points = sum;
    }
    return day_;
}

qint64 activeAgainst(const DayScores& now, const DayScores& then) {
    qint64 active = 0;
    for (quint32 member : now.members) {
        const Score& before = member < then.scores.size() ? then.scores[member] : Score{};
        const std::optional<qint64> gain =
            gainOver(now.scores[member].points, before.present, before.points);
        active += gain && *gain > 0 ? 1 : 0;
    }
    return active;
}

} // namespace

std::vector<MembersOfDay> readMembersPerDay(Database& db) {
    ReadSnapshot snapshot(db);
    std::vector<MembersOfDay> result;
    const std::vector<HistoryDay> days = readHistoryDays(db);
    if (days.empty())
        return result;
    const std::vector<QString> names = readHistoryNames(db);
    const std::vector<quint32> memberOf = MemberIdentity::read(db).membersOfNames(names);
    std::vector<QDate> dates;
    // The days a later day may still look back to, oldest first.
    std::deque<DayScores> kept;
    for (int d = 0; d < int(days.size()); ++d) {
        dates.push_back(days[size_t(d)].day);
        DayScores today = readDay(db, days[size_t(d)], d, memberOf, names.size());
        MembersOfDay figures{dates.back(), qint64(today.members.size()), std::nullopt};
        const std::optional<int> back = referenceDay(dates, 7);
        if (back) {
            while (!kept.empty() && kept.front().index < *back)
                kept.pop_front();
            if (!kept.empty() && kept.front().index == *back)
                figures.active7 = activeAgainst(today, kept.front());
        }
        result.push_back(figures);
        kept.push_back(std::move(today));
    }
    return result;
}

} // namespace vemo
