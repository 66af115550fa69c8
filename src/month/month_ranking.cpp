/*
 * Computes a calendar month's leaderboard from the stored history days. readMonthRanking finds the
 * base and end days with monthSpan, adds up each member's rows through DayScores, takes the gains
 * with monthGain and ranks the positive ones with rankOf. The month before goes through the same
 * steps in monthRanks, to give the movements. addTeamMonth works on a finished ranking, so it
 * comes after, and may replace the members' sum with the team history's own figures.
 */
#include "month/month_ranking.h"

#include "common/code_point_order.h"
#include "members/member_identity.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/progression_queries.h"
#include "teams/team_figures.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

namespace vemo {

namespace {

// A member's score on one day: its rows added up, as MemberFigures adds them.
struct DayScore {
    bool present = false;
    // None when a row of the day had no points or the sum overflowed; present tells this apart
    // from a member who was not there.
    std::optional<qint64> points;
};

// Who was there on a day and with what score, by member (the number of its first name).
class DayScores {
public:
    DayScores(const std::vector<quint32>& memberOf, size_t members)
        : m_memberOf(memberOf), m_scores(members) {}

    // Replaces the day held before. m_firstName is not cleared, so its entries count for the
    // members of the new day alone.
    void read(Database& db, const HistoryDay& day) {
        std::fill(m_scores.begin(), m_scores.end(), DayScore());
        m_rows.clear();
        for (const HistoryRow& row : readHistoryRows(db, day)) {
            // A name number outside the mapping serves as its own member number, and the vectors
            // grow to hold it.
            const quint32 member = row.name < m_memberOf.size() ? m_memberOf[row.name] : row.name;
            // Done before the reference below is taken, since a resize could leave it dangling.
            if (member >= m_scores.size())
                m_scores.resize(size_t(member) + 1);
            DayScore& score = m_scores[member];
            if (!score.present) {
                score.present = true;
                score.points = row.points;
                m_firstName.resize(m_scores.size());
                m_firstName[member] = row.name;
                m_rows.push_back(member);
            } else if (score.points && row.points) {
                // Rows of 100 and 50 make 150. Once a row without points or an overflow has
                // emptied the score, later rows end in the last branch and it stays empty: a
                // partial sum never passes for the whole.
                qint64 sum = 0;
                score.points = __builtin_add_overflow(*score.points, *row.points, &sum)
                                   ? std::nullopt
                                   : std::optional<qint64>(sum);
            } else {
                score.points.reset();
            }
        }
    }
    const DayScore& at(quint32 member) const {
        static const DayScore kAbsent;
        return member < m_scores.size() ? m_scores[member] : kAbsent;
    }
    // The members of the day in the order of their first rows.
    const std::vector<quint32>& members() const { return m_rows; }
    // To be asked only for a member listed by members(): the index is not checked, and another
    // member's entry may date from an earlier day.
    quint32 firstName(quint32 member) const { return m_firstName[member]; }
    // Exchanges the days without copying them. m_memberOf is left out, so both objects must have
    // been built on the same mapping.
    void swap(DayScores& other) {
        m_scores.swap(other.m_scores);
        m_rows.swap(other.m_rows);
        m_firstName.swap(other.m_firstName);
    }

private:
    // A reference: the mapping must outlive this object.
    const std::vector<quint32>& m_memberOf;
    std::vector<DayScore> m_scores;
    std::vector<quint32> m_rows;
    std::vector<quint32> m_firstName;
};

// Score on E minus score on B; the score on E for a member absent on B.
std::optional<qint64> monthGain(const DayScore& end, const DayScore& base) {
    if (!end.points)
        return std::nullopt;
    if (!base.present)
        return end.points;
    // Present with an unknown score is not the same as absent: counting from zero here would
    // credit the member's whole total to the month.
    if (!base.points)
        return std::nullopt;
    qint64 gain = 0;
    if (__builtin_sub_overflow(*end.points, *base.points, &gain))
        return std::nullopt;
    return gain;
}

// An unknown score on either day is no rise. A member absent the day before counts as active as
// soon as the score is above zero.
bool rose(const DayScore& now, const DayScore& before) {
    if (!now.points)
        return false;
    if (!before.present)
        return *now.points > 0;
    return before.points && *now.points > *before.points;
}

// Where the month's days lie among the history's: indexes of B and E, none without a day.
struct MonthSpan {
    int base = -1;
    int first = -1;
    int end = -1;
};

// Needs the days oldest first and month on its first day. For January, the days 30/12, 02/01 and
// 05/01 give base 0, first 1, end 2; without 30/12 the base falls on 02/01, so base and first are
// both 0.
MonthSpan monthSpan(const std::vector<HistoryDay>& days, const QDate& month) {
    MonthSpan span;
    const QDate next = month.addMonths(1);
    for (int i = 0; i < int(days.size()); ++i) {
        if (days[size_t(i)].day < month)
            span.base = i;
        else if (days[size_t(i)].day < next) {
            if (span.first < 0)
                span.first = i;
            span.end = i;
        }
    }
    // A base found before an uncovered month is dropped too: callers test end < 0 alone.
    if (span.first < 0)
        return MonthSpan();
    if (span.base < 0)
        span.base = span.first;
    return span;
}

struct Ranked {
    quint32 member;
    qint64 points;
    QString name;
};

// By month points, ties by name; ranks shared by ties.
std::vector<qint64> rankOf(std::vector<Ranked>& ranked) {
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.points != b.points)
            return a.points > b.points;
        return codePointLess(a.name, b.name);
    });
    std::vector<qint64> ranks(ranked.size());
    // Month points of 50, 30, 30 and 10 get the ranks 1, 2, 2 and 4: after a tie the rank is the
    // place in the list again.
    for (size_t i = 0; i < ranked.size(); ++i)
        ranks[i] = i > 0 && ranked[i].points == ranked[i - 1].points ? ranks[i - 1] : qint64(i) + 1;
    return ranks;
}

QString nameOf(const std::vector<QString>& names, quint32 name) {
    return name < names.size() ? names[name] : QString();
}

// Each member's rank over the span, by member number; 0 for a member not ranked (or no span).
std::vector<qint64> monthRanks(Database& db, const std::vector<HistoryDay>& days,
                               const MonthSpan& span, const std::vector<quint32>& memberOf,
                               const std::vector<QString>& names) {
    std::vector<qint64> rankOfMember(names.size(), 0);
    if (span.end < 0)
        return rankOfMember;
    DayScores base(memberOf, names.size());
    DayScores end(memberOf, names.size());
    base.read(db, days[size_t(span.base)]);
    end.read(db, days[size_t(span.end)]);
    std::vector<Ranked> ranked;
    // Starts from the end day's members, so one who left before it gets no rank.
    for (quint32 member : end.members()) {
        const std::optional<qint64> gain = monthGain(end.at(member), base.at(member));
        if (gain && *gain > 0)
            ranked.push_back(Ranked{member, *gain, nameOf(names, end.firstName(member))});
    }
    const std::vector<qint64> ranks = rankOf(ranked);
    for (size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i].member >= rankOfMember.size())
            rankOfMember.resize(size_t(ranked[i].member) + 1, 0);
        rankOfMember[ranked[i].member] = ranks[i];
    }
    return rankOfMember;
}

} // namespace

QString movementText(const MonthLine& line) {
    if (!line.previousRank)
        return QStringLiteral("nouveau");
    // Rank 1 is the best, so a smaller number now gives a positive change: from 5 to 2 is 3, shown
    // as ▲3; from 2 to 5 is -3, shown as ▼3.
    const qint64 change = *line.previousRank - line.rank;
    if (change == 0)
        return QStringLiteral("=");
    return (change > 0 ? QStringLiteral("▲") : QStringLiteral("▼")) +
           QString::number(change > 0 ? change : -change);
}

QString movementCsv(const MonthLine& line) {
    if (!line.previousRank)
        return QStringLiteral("nouveau");
    const qint64 change = *line.previousRank - line.rank;
    if (change == 0)
        return QStringLiteral("=");
    // A negative number brings its own sign; the plus has to be written.
    return change > 0 ? QStringLiteral("+%1").arg(change) : QString::number(change);
}

QString partialText(const MonthRanking& ranking) {
    if (!ranking.partial)
        return QString();
    return QStringLiteral("partiel (depuis le %1)")
        .arg(ranking.base.toString(QStringLiteral("dd/MM")));
}

QString monthName(const QDate& month) {
    // The locale is fixed, so the month reads in French whatever the system's language.
    return QLocale(QLocale::French, QLocale::France).monthName(month.month()) + QLatin1Char(' ') +
           QString::number(month.year());
}

// Compares with the last month added alone, so the days must come in date order or a month could
// be listed twice.
std::vector<QDate> historyMonths(const std::vector<QDate>& days) {
    std::vector<QDate> months;
    for (const QDate& day : days) {
        const QDate month(day.year(), day.month(), 1);
        if (months.empty() || months.back() != month)
            months.push_back(month);
    }
    return months;
}

MonthRanking readMonthRanking(Database& db, const QDate& anyDay) {
    // Declared first so that it lasts over all the reads below, from the list of days to the rows
    // of the last one.
    ReadSnapshot snapshot(db);
    MonthRanking ranking;
    ranking.month = QDate(anyDay.year(), anyDay.month(), 1);
    const std::vector<HistoryDay> days = readHistoryDays(db);
    const MonthSpan span = monthSpan(days, ranking.month);
    if (span.end < 0)
        return ranking;
    ranking.known = true;
    ranking.base = days[size_t(span.base)].day;
    ranking.end = days[size_t(span.end)].day;
    ranking.partial = span.base == span.first;

    const std::vector<QString> names = readHistoryNames(db);
    const MemberIdentity identity = MemberIdentity::read(db);
    const std::vector<quint32> memberOf = identity.membersOfNames(names);

    // The month before: its own base to its end, for the ranks the movements compare with.
    const MonthSpan before = monthSpan(days, ranking.month.addMonths(-1));
    ranking.previousKnown = before.end >= 0;
    // With no day in the month before, all these ranks are 0 and each line reads "nouveau".
    const std::vector<qint64> previousRank = monthRanks(db, days, before, memberOf, names);
    // Kept apart from the two scores that move along the days, because the gains at the end still
    // need B.
    DayScores base(memberOf, names.size());
    DayScores now(memberOf, names.size());

    // B, then each day of the month after it, counting the days each member's score rose.
    base.read(db, days[size_t(span.base)]);
    DayScores previous(memberOf, names.size());
    previous.read(db, days[size_t(span.base)]);
    std::vector<int> activeDays(names.size(), 0);
    // With base 0 and end 2, day 1 is compared with day 0 and day 2 with day 1, so activeDays is
    // at most 2. In a partial month the first day is the base and cannot count.
    for (int d = span.base + 1; d <= span.end; ++d) {
        now.read(db, days[size_t(d)]);
        for (quint32 member : now.members()) {
            if (rose(now.at(member), previous.at(member))) {
                if (member >= activeDays.size())
                    activeDays.resize(size_t(member) + 1, 0);
                ++activeDays[member];
            }
        }
        // previous now holds the day just read; what now received is overwritten by the next read.
        now.swap(previous);
    }
    DayScores& end = previous; // the last day read, E (B itself when the month has one day)

    std::vector<Ranked> ranked;
    qint64 membersSum = 0;
    for (quint32 member : end.members()) {
        const std::optional<qint64> gain = monthGain(end.at(member), base.at(member));
        // Losses count in the sum although they earn no line: gains of 300 and -50 make 250 for
        // the team and one ranked member.
        if (gain)
            membersSum += *gain;
        if (gain && *gain > 0)
            ranked.push_back(Ranked{member, *gain, nameOf(names, end.firstName(member))});
    }
    const std::vector<qint64> ranks = rankOf(ranked);
    ranking.lines.reserve(ranked.size());
    for (size_t i = 0; i < ranked.size(); ++i) {
        MonthLine line;
        line.rank = ranks[i];
        const quint32 member = ranked[i].member;
        // 0 stands for "not ranked" in previousRank and must not reach the line as a rank.
        if (member < previousRank.size() && previousRank[member] > 0)
            line.previousRank = previousRank[member];
        line.plieur = ranked[i].name;
        if (const std::optional<qint64> number = identity.registerNumber(line.plieur))
            line.qvRef = QString::number(*number);
        line.monthPoints = ranked[i].points;
        line.points = end.at(member).points;
        line.activeDays = member < activeDays.size() ? activeDays[member] : 0;
        ranking.lines.push_back(std::move(line));
    }
    ranking.team.points = membersSum;
    ranking.team.pointsFromMembers = true;
    // The lines are sorted, so a tie for first place goes to the name that comes first in
    // code-point order.
    if (!ranking.lines.empty())
        ranking.team.memberOfMonth = ranking.lines.front().plieur;
    return ranking;
}

void addTeamMonth(MonthRanking& ranking, const TeamHistory& teams) {
    if (!ranking.known)
        return;
    // The pointer leads into teams and is null when the team has no row on that day.
    const auto rowOn = [&teams](const QDate& day) -> const TeamDayRow* {
        for (const StoredTeamDay& stored : teams.days) {
            if (stored.head.day != day)
                continue;
            for (const TeamDayRow& row : stored.rows) {
                if (row.team == teams.team)
                    return &row;
            }
        }
        return nullptr;
    };
    const TeamDayRow* end = rowOn(ranking.end);
    const TeamDayRow* base = rowOn(ranking.base);
    if (end)
        ranking.team.rank = end->rank;
    // The end day is enough for the rank, but the change and the points need both days; otherwise
    // the members' sum stays. A rank going from 12 to 9 gives a change of 3, positive for a rise.
    if (end && base) {
        ranking.team.rankChange = base->rank - end->rank;
        ranking.team.points = end->score - base->score;
        ranking.team.pointsFromMembers = false;
    }
}

} // namespace vemo
