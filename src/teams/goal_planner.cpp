/*
 * Works out the points a day needed to reach a total or a rank by a date, and words the result in
 * French. Both planners return early with a kind when no pace applies; otherwise they leave kind
 * at its default and fill ppdNeeded, which goalText sets against ppd7.
 */
#include "teams/goal_planner.h"

#include "common/french_digits.h"
#include "teams/team_figures.h"

namespace vemo {

namespace {

// Whole points a day to gain missing points over days days, rounded up.
qint64 ceilPerDay(qint64 missing, qint64 days) {
    // Needs days above 0, which both callers check first. 10 points over 3 days give 3 + 1 = 4.
    return missing / days + (missing % days > 0 ? 1 : 0);
}

// A team whose ppd7 is unknown is projected as standing still.
qint64 scoreBy(qint64 score, const std::optional<qint64>& ppd7, qint64 days) {
    return score + ppd7.value_or(0) * days;
}

} // namespace

GoalOutcome pointsGoal(qint64 points, const std::optional<qint64>& ppd7, const QDate& latest,
                       const Goal& goal) {
    GoalOutcome outcome;
    outcome.latest = latest;
    outcome.ppd7 = ppd7;
    const qint64 days = latest.daysTo(goal.date);
    // Tested before the date, so a total already held counts as reached even for a past date.
    if (goal.value <= points) {
        outcome.kind = GoalOutcome::Kind::Reached;
        return outcome;
    }
    if (days <= 0) {
        outcome.kind = GoalOutcome::Kind::DateTooEarly;
        return outcome;
    }
    outcome.ppdNeeded = ceilPerDay(goal.value - points, days);
    return outcome;
}

GoalOutcome rankGoal(const LatestTeamLines& teams, const Goal& goal) {
    GoalOutcome outcome;
    outcome.latest = teams.latest;
    if (teams.own < 0) {
        outcome.kind = GoalOutcome::Kind::RankBeyond;
        return outcome;
    }
    const TeamLine& own = teams.lines[size_t(teams.own)];
    outcome.ppd7 = own.ppd7;
    if (own.rank <= goal.value) {
        outcome.kind = GoalOutcome::Kind::Reached;
        return outcome;
    }
    const TeamLine* target = nullptr;
    for (const TeamLine& line : teams.lines) {
        // When several teams share the rank, the highest score is the one to beat.
        if (line.rank == goal.value && (!target || line.score > target->score))
            target = &line;
    }
    if (!target) {
        outcome.kind = GoalOutcome::Kind::RankBeyond;
        return outcome;
    }
    const qint64 days = teams.latest.daysTo(goal.date);
    if (days <= 0) {
        outcome.kind = GoalOutcome::Kind::DateTooEarly;
        return outcome;
    }
    // One point above the target's projection, as a tie does not pass it: 1,000 points at 50 a day
    // over 10 days give 1,501.
    const qint64 passing = scoreBy(target->score, target->ppd7, days) + 1;
    if (scoreBy(own.score, own.ppd7, days) >= passing) {
        outcome.kind = GoalOutcome::Kind::Reached;
        return outcome;
    }
    // Counted from today's score, so this is the whole daily pace, not an extra on top of ppd7:
    // from 900 points, 601 over 10 days give 61.
    outcome.ppdNeeded = ceilPerDay(passing - own.score, days);
    return outcome;
}

QString goalText(const GoalOutcome& outcome) {
    switch (outcome.kind) {
    case GoalOutcome::Kind::Reached:
        return QStringLiteral("déjà atteint");
    case GoalOutcome::Kind::RankBeyond:
        return QStringLiteral("rang hors des équipes gardées");
    case GoalOutcome::Kind::DateTooEarly:
        return QStringLiteral("la date doit suivre le %1, dernier jour de l'historique")
            .arg(outcome.latest.toString(QStringLiteral("dd/MM/yyyy")));
    case GoalOutcome::Kind::Needed:
        break;
    }
    QString pace = QStringLiteral("PPD 7 j inconnu");
    if (outcome.ppd7 && *outcome.ppd7 > 0) {
        const double ratio = double(outcome.ppdNeeded) / double(*outcome.ppd7);
        pace = QString::number(ratio, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
               QStringLiteral(" × le PPD 7 j");
    }
    return QStringLiteral("%1 PPD requis (%2)").arg(frenchDigits(outcome.ppdNeeded), pace);
}

} // namespace vemo
