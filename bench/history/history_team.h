#pragma once

// The made-up team of the history benchmarks, and the way a day of it is written: the same
// team for the history's own figures, the window's and the screenshots.
#include "store/bulk_load.h"
#include "store/database.h"
#include "store/history_store.h"

#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <vector>

namespace bench {

// As much cache as the import gives itself.
constexpr int kImportCacheKiB = 16 * 1024;

struct Member {
    QString name;
    qint64 points = 0;
    qint64 wu = 0;
};

// Names come and go: on day d the team is members d*churn .. d*churn + size - 1 of a pool of
// size + extraDays*churn names, a fifth of them never gaining, the others at their own daily
// pace. Points are drawn at random, not by place in the pool: those who leave take about what
// those who join bring, and the team gains day after day as a real one does.
class Team {
public:
    Team(int size, int days, int churn, int extraDays = 0) : m_size(size), m_churn(churn) {
        QRandomGenerator random(20240314);
        const int pool = size + (days + extraDays) * churn;
        for (int i = 0; i < pool; ++i) {
            m_start.push_back(qint64(random.bounded(pool)) * 1000 + random.bounded(1000));
            m_pace.push_back(i % 5 == 0 ? 0 : random.bounded(50000));
            m_names.push_back(QStringLiteral("Plieur_%1_%2").arg(i).arg(random.bounded(100)));
        }
    }

    // The day's list in position order.
    std::vector<Member> day(int d) const {
        std::vector<Member> members;
        members.reserve(size_t(m_size));
        for (int i = d * m_churn; i < d * m_churn + m_size; ++i) {
            const qint64 points = m_start[size_t(i)] + m_pace[size_t(i)] * d;
            members.push_back(Member{m_names[size_t(i)], points, points / 3000});
        }
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.points > b.points; });
        return members;
    }

private:
    int m_size;
    int m_churn;
    std::vector<qint64> m_start;
    std::vector<qint64> m_pace;
    std::vector<QString> m_names;
};

// Day d of the history is a calendar day after day d-1, with a gap of two days every ten.
inline QDate nextHistoryDay(const QDate& day, int d) {
    return day.addDays(d % 10 == 9 ? 3 : 1);
}

inline void writeHistoryDay(vemo::Database& db, const std::vector<Member>& members,
                            const QDate& day) {
    vemo::Transaction transaction(db);
    vemo::PageCacheScope cache(db, kImportCacheKiB);
    vemo::HistoryDayWriter writer(db);
    for (size_t i = 0; i < members.size(); ++i)
        writer.add(qint64(i) + 1, members[i].name, qint64(i) + 1000, members[i].points,
                   members[i].wu);
    writer.finish(day);
    transaction.commit();
}

} // namespace bench
