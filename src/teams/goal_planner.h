#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vemo {

struct LatestTeamLines;

// What a goal asks by a date: a score, or a rank among all teams.
struct Goal {
    enum class Kind { Points, Rank };
    Kind kind = Kind::Points;
    qint64 value = 0;
    QDate date;
};

// What reaching it takes from the latest day on.
struct GoalOutcome {
    enum class Kind {
        Needed,      // ppdNeeded a day from the latest day to the date
        Reached,     // reached already, or reached by the date at the present pace
        RankBeyond,  // no kept team holds that rank
        DateTooEarly // the date is not after L
    };
    Kind kind = Kind::Needed;
    qint64 ppdNeeded = 0;
    std::optional<qint64> ppd7; // the pace it is set beside
    QDate latest;
};

// A score reached by the date: ⌈(target − latest points) ÷ days from the latest day to the
// date⌉ a day.
GoalOutcome pointsGoal(qint64 points, const std::optional<qint64>& ppd7, const QDate& latest,
                       const Goal& goal);
// A rank among all teams for the team followed: passing, by the date, the score the team now
// at that rank will have at its PPD 7 j (the highest of them when several share it).
GoalOutcome rankGoal(const LatestTeamLines& teams, const Goal& goal);

// "25 000 PPD requis (2,5 × le PPD 7 j)", "… (PPD 7 j inconnu)", "déjà atteint", "rang hors
// des équipes gardées".
QString goalText(const GoalOutcome& outcome);

} // namespace vemo
