#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// A team that passed the team followed, or that it passed.
struct TeamPassing {
    quint32 team = 0;
    QString name;
};

// Where a team stands among all teams on the latest day of the team history, in a few
// figures (what the daily report shows).
struct TeamStanding {
    bool known = false; // the team is kept on the latest team day
    QDate day;
    qint64 rank = 0;
    qint64 score = 0; // the team file's points of the team
    qint64 teamCount = 0;
    // Rank on the previous team day / 7 days back minus rank on the latest day: positive when
    // it went up.
    std::optional<qint64> rankChange24;
    std::optional<qint64> rankChange7;
    std::optional<qint64> ppd7;
    // Since the day before in the team history, among the teams kept on both days: those it
    // passed and those that passed it, in the latest day's order.
    std::vector<TeamPassing> passed;
    std::vector<TeamPassing> passedBy;
};

// Read only; throws StoreError when the base cannot be read.
TeamStanding teamStanding(Database& db, quint32 team);
// The same for the team of the settings or, when they name none, the team the latest team day
// was kept for (as the team window and --equipes choose it).
TeamStanding teamStanding(Database& db, std::optional<quint32> team);

} // namespace vemo
