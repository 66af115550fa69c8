#include "progression/progression.h"

#include "members/member_identity.h"
#include "store/day_dates.h"
#include "store/progression_queries.h"
#include "store/rankings_store.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace vemo {

namespace {

std::optional<qint64> difference(const std::optional<qint64>& now,
                                 const std::optional<qint64>& before) {
    if (!now || !before)
        return std::nullopt;
    qint64 result = 0;
    if (__builtin_sub_overflow(*now, *before, &result))
        return std::nullopt;
    return result;
}

qint64 saturatedAdd(qint64 a, qint64 b) {
    qint64 result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

std::optional<qint64> ProgressionRow::evolution() const {
    return difference(previousPos, pos);
}

std::optional<qint64> ProgressionRow::gain() const {
    return difference(points, previousPoints);
}

std::optional<qint64> ProgressionRow::gainWu() const {
    return difference(wu, previousWu);
}

namespace {

// Matches the two days member by member, the previous day's rows given first, then today's,
// each day's rows in storage order. One hash holds every member of either day, so that a
// member listed on both days costs one insertion and one look-up, as a plain join by name.
class DayMatcher {
public:
    explicit DayMatcher(const MemberIdentity& identity) : m_identity(identity) {}

    void reserve(size_t yesterday, size_t today) {
        m_slots.reserve(qsizetype(yesterday + today / 16));
        m_before.reserve(yesterday);
        m_rows.reserve(today);
        m_now.reserve(today);
        m_matchOf.reserve(today);
    }

    void addYesterday(qint64 pos, const QString& plieur, QStringView points, QStringView wu) {
        Slot& slot = m_slots[key(plieur)];
        if (slot.before < 0) {
            slot.before = int(m_before.size());
            m_before.push_back(Before{plieur, {}});
        }
        m_before[size_t(slot.before)].figures.add(pos, readGroupedNumber(points),
                                                  readGroupedNumber(wu));
    }

    void addToday(qint64 pos, const QString& plieur, QStringView points, QStringView wu,
                  const QString& qvRef) {
        Slot& slot = m_slots[key(plieur)];
        if (slot.now < 0) {
            slot.now = int(m_rows.size());
            ProgressionRow row;
            row.plieur = plieur;
            row.qvRef = qvRef;
            m_rows.push_back(std::move(row));
            m_now.emplace_back();
            m_matchOf.push_back(slot.before);
        }
        m_now[size_t(slot.now)].add(pos, readGroupedNumber(points), readGroupedNumber(wu));
    }

    Progression finish(const QString& dateToday, const QString& dateYesterday) {
        Progression result;
        ProgressionTotals& totals = result.totals;
        totals.dateToday = dateToday;
        totals.dateYesterday = dateYesterday;
        std::vector<bool> matched(m_before.size(), false);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            ProgressionRow& row = m_rows[i];
            const MemberFigures& now = m_now[i];
            row.pos = now.pos;
            row.points = now.points;
            row.wu = now.wu;
            const int j = m_matchOf[i];
            if (j < 0) {
                ++totals.newcomers;
                continue;
            }
            matched[size_t(j)] = true;
            const MemberFigures& before = m_before[size_t(j)].figures;
            row.previousPos = before.pos;
            row.previousPoints = before.points;
            row.previousWu = before.wu;
            if (const std::optional<qint64> gain = row.gain()) {
                totals.pointsGained = saturatedAdd(totals.pointsGained, *gain);
                if (*gain > 0)
                    ++totals.gainers;
            }
        }
        result.rows = std::move(m_rows);
        for (size_t j = 0; j < m_before.size(); ++j) {
            if (matched[j])
                continue;
            const Before& before = m_before[j];
            result.departed.push_back(
                DepartedRow{before.figures.pos, before.plieur, before.figures.points});
        }
        std::stable_sort(result.departed.begin(), result.departed.end(),
                         [](const DepartedRow& a, const DepartedRow& b) { return a.pos < b.pos; });
        totals.departed = int(result.departed.size());
        return result;
    }

private:
    struct Slot {
        int before = -1; // the member's index on the previous day
        int now = -1;    // and today
    };
    struct Before {
        QString plieur; // its first row's
        MemberFigures figures;
    };

    QString key(const QString& plieur) const {
        return m_identity.empty() ? plieur : m_identity.memberKey(plieur);
    }

    const MemberIdentity& m_identity;
    QHash<QString, Slot> m_slots;
    std::vector<Before> m_before;
    std::vector<ProgressionRow> m_rows; // today's members, by their first rows
    std::vector<MemberFigures> m_now;
    std::vector<int> m_matchOf; // by today's member: its index on the previous day, or -1
};

} // namespace

Progression compareDays(const std::vector<RankingRow>& today,
                        const std::vector<RankingRow>& yesterday, const QString& dateToday,
                        const QString& dateYesterday, const MemberIdentity& identity) {
    DayMatcher matcher(identity);
    matcher.reserve(yesterday.size(), today.size());
    for (const RankingRow& member : yesterday)
        matcher.addYesterday(member.pos, member.plieur, member.points, member.wu);
    for (const RankingRow& member : today)
        matcher.addToday(member.pos, member.plieur, member.points, member.wu, member.qvRef);
    return matcher.finish(dateToday, dateYesterday);
}

QString nothingToCompareMessage() {
    return QStringLiteral("Rien à comparer : le classement du jour est vide.");
}

Progression readProgression(Database& db) {
    ReadSnapshot snapshot(db);
    const QString dateToday = readDayDate(db, Day::Today);
    const QString dateYesterday = readDayDate(db, Day::Yesterday);

    const MemberIdentity identity = MemberIdentity::read(db);
    // Read straight into the comparison: no copy of either ranking is kept.
    DayMatcher matcher(identity);
    matcher.reserve(size_t(countRanking(db, Day::Yesterday)), size_t(countRanking(db, Day::Today)));
    scanRanking(db, Day::Yesterday, false, [&matcher](const RankingScanRow& member) {
        matcher.addYesterday(member.pos, member.plieur, member.points, member.wu);
    });
    scanRanking(db, Day::Today, true, [&matcher](const RankingScanRow& member) {
        matcher.addToday(member.pos, member.plieur, member.points, member.wu, member.qvRef);
    });
    return matcher.finish(dateToday, dateYesterday);
}

} // namespace vemo
