#pragma once

#include "teams/team_figures.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

// A followed team as the teams window lists and draws it.
struct FollowedTeam {
    quint32 team = 0;
    QString name; // empty when no team day ever named it
    // The latest team day that kept it, its rank there; none when never kept.
    std::optional<QDate> lastSeen;
    qint64 lastRank = 0;
    bool inLatestDay = false; // kept on the team history's latest day
    struct RankOn {
        QDate day;
        qint64 rank = 0;
    };
    std::vector<RankOn> ranks; // every team day that kept it, oldest first
};

// The followed teams of the history in their stored order.
std::vector<FollowedTeam> followedTeams(const TeamHistory& history);

} // namespace vemo
