#pragma once

// A generated history over three months of 2025 with gaps: ten days, 10, 12, 20 and 31
// January (no day before January: that month is partial), 1, 5, 14 and 28 February, 3 and
// 10 March (the latest day). Its members, scores by day (– absent):
//                 10/1  12/1  20/1  31/1 |  1/2   5/2  14/2  28/2 |  3/3 10/3
//   [ABC]alice    1000  1100  1300  1600 | 1700  1900  2000  2500 | 2600 3000   number 3
//   [abc]bob      5000  5000  5000  5100 | 5100  5600  5600  6000 | 6000 6100
//   [Xyz]chloé       –     –     –     – |    –   200   400   900 |  950 1000   joins mid-month
//   dédé          3000  3000  3100  3600 | 3700  3800  3900  4000 | 4000 4000
//   Éric          2000  2050  2100  2150 | 2400  2500     –     – |    –    –   number 7, renamed
//   [été]ricou       –     –     –     – |    –     –  2600  2750 | 2900 3100   number 7
//   twin           400   400   400   400 |  400   400   400 300+150 | 460  460  twice on 28/2
//   [XYZ]zoé         –     –   500   600 |  600   700   800   900 | 1000 1200
//   [abc]ivan      700   700   700   700 |  700   700   700   700 |  700  700   never gains
//   [XYZ]yann        –     –     –     – |    –     –     –     – |  100  300
//   [ÉTÉ]ugo         –     –     –     – |    –     –     –     – |    –   50
// The team history: team 1000 ("Notre équipe") on 28 February (rank 104, 900 000 points),
// 3 March and 10 March with the teams around it (see writeMonthTeams()).
#include "import/history_recorder.h"
#include "store/database.h"
#include "store/team_store.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace monthfixture {

inline const std::vector<QDate>& days() {
    static const std::vector<QDate> list = {
        QDate(2025, 1, 10), QDate(2025, 1, 12), QDate(2025, 1, 20), QDate(2025, 1, 31),
        QDate(2025, 2, 1),  QDate(2025, 2, 5),  QDate(2025, 2, 14), QDate(2025, 2, 28),
        QDate(2025, 3, 3),  QDate(2025, 3, 10)};
    return list;
}

struct Scores {
    const char* name;
    qint64 points[10]; // -1: absent
};

inline const std::vector<Scores>& scores() {
    static const std::vector<Scores> list = {
        {"[ABC]alice", {1000, 1100, 1300, 1600, 1700, 1900, 2000, 2500, 2600, 3000}},
        {"[abc]bob", {5000, 5000, 5000, 5100, 5100, 5600, 5600, 6000, 6000, 6100}},
        {"[Xyz]chloé", {-1, -1, -1, -1, -1, 200, 400, 900, 950, 1000}},
        {"dédé", {3000, 3000, 3100, 3600, 3700, 3800, 3900, 4000, 4000, 4000}},
        {"Éric", {2000, 2050, 2100, 2150, 2400, 2500, -1, -1, -1, -1}},
        {"[été]ricou", {-1, -1, -1, -1, -1, -1, 2600, 2750, 2900, 3100}},
        {"twin", {400, 400, 400, 400, 400, 400, 400, 300, 460, 460}},
        {"[XYZ]zoé", {-1, -1, 500, 600, 600, 700, 800, 900, 1000, 1200}},
        {"[abc]ivan", {700, 700, 700, 700, 700, 700, 700, 700, 700, 700}},
        {"[XYZ]yann", {-1, -1, -1, -1, -1, -1, -1, -1, 100, 300}},
        {"[ÉTÉ]ugo", {-1, -1, -1, -1, -1, -1, -1, -1, -1, 50}},
    };
    return list;
}

inline void writeMemberDay(vemo::Database& db, int d) {
    vemo::Transaction transaction(db);
    vemo::HistoryRecorder recorder(db);
    qint32 pos = 0;
    const auto add = [&](const QString& name, qint64 points) {
        vemo::DayRow row;
        row.pos = ++pos;
        row.folding = 1000 + row.pos;
        row.plieur = name;
        row.points = QString::number(points);
        row.wu = QString::number(points / 100);
        recorder.add(row);
    };
    for (const Scores& member : scores()) {
        if (member.points[d] >= 0)
            add(QString::fromUtf8(member.name), member.points[d]);
        if (d == 7 && QByteArray(member.name) == "twin")
            add(QStringLiteral("twin"), 150);
    }
    recorder.finish(days()[size_t(d)].toString(QStringLiteral("dd/MM/yyyy")) +
                    QStringLiteral(" 06:00"));
    transaction.commit();
}

// One team of the team days: its number, name, and rank and score on 3 and 10 March.
struct TeamScores {
    quint32 team;
    const char* name;
    qint64 rank;
    qint64 score3;
    qint64 score10;
};

constexpr quint32 kTeam = 1000;

inline const std::vector<TeamScores>& teams() {
    static const std::vector<TeamScores> list = {
        {90, "Iota", 5, 49930000, 50000000},    // followed, far ahead, the same pace
        {15, "Omega", 96, 5000000, 5000000},    // passed in 400 days: too late
        {16, "Sigma", 97, 4650000, 4650000},    // passed in 365 days
        {10, "Alpha", 98, 2093000, 2100000},    // passed in 123 days
        {20, "Beta", 99, 2050000, 2050000},     // passed in 105 days
        {30, "Gamma", 100, 1860000, 2000000},   // faster: never
        {40, "Delta", 101, 1200000, 1200000},   // passed in 20 days
        {50, "Epsilon", 102, 1065000, 1100000}, // passed in 20 days
        {kTeam, "Notre équipe", 103, 930000, 1000000},
        {60, "Zeta", 104, 941000, 990000}, // slower: never
        {70, "Eta", 105, 725000, 900000},  // passes the team in 7 days
        {80, "Theta", 106, 93000, 100000}, // never
    };
    return list;
}

inline void writeTeamDay(vemo::Database& db, const QDate& day, bool march10,
                         const std::vector<TeamScores>& list) {
    vemo::TeamDayHead head;
    head.day = day;
    head.dateText = day.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 06:00");
    head.ownTeam = kTeam;
    head.teamCount = 500;
    std::vector<vemo::TeamDayRow> rows;
    std::vector<std::pair<quint32, QString>> names;
    for (const TeamScores& team : list) {
        rows.push_back(
            vemo::TeamDayRow{team.team, team.rank, march10 ? team.score10 : team.score3, 100});
        names.emplace_back(team.team, QString::fromUtf8(team.name));
        if (team.team == kTeam)
            head.ownPlace = team.rank;
    }
    vemo::Transaction transaction(db);
    vemo::writeTeamDay(db, head, rows, names);
    transaction.commit();
}

inline void writeMonthTeams(vemo::Database& db) {
    writeTeamDay(db, QDate(2025, 2, 28), false,
                 {TeamScores{kTeam, "Notre équipe", 104, 900000, 900000}});
    writeTeamDay(db, QDate(2025, 3, 3), false, teams());
    writeTeamDay(db, QDate(2025, 3, 10), true, teams());
    vemo::writeFollowedTeams(db, {90});
}

// Every day, out of date order; the register's numbers 3 and 7 (7 renamed from Éric).
inline void writeMonthHistory(vemo::Database& db) {
    for (int k = 0; k < 10; ++k)
        writeMemberDay(db, (k * 3) % 10);
}

} // namespace monthfixture
