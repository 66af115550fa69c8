/*
 * Adds to the report the parts that look beyond one day: activity counts as lines of the team
 * block, then tables for the month that ended and for the sub-teams. addActiveLines is called
 * while teamBlock fills its block, and addMonthBlocks at the end of reportDocument. Each leaves
 * out what is unknown or empty, so the callers need no checks. Both tables keep one cell for each
 * heading in every row, with an empty span where there is nothing to show.
 */
#include "report/report_month_blocks.h"

#include "common/french_digits.h"
#include "common/inert_text.h"

namespace vemo {

namespace {

Span userSpan(const QString& text) {
    return Span{inertLine(text), Tone::Plain, true};
}

Tone toneOf(qint64 value) {
    return value > 0 ? Tone::Gain : value < 0 ? Tone::Loss : Tone::Plain;
}

// An unknown value gives an empty span, which holds the cell's place in its row; a known zero
// shows as "0" without colour.
Span signedSpan(const std::optional<qint64>& value) {
    return value ? Span{signedFrenchNumber(*value), toneOf(*value)} : Span{};
}

Span movementSpan(const MonthLine& line) {
    if (!line.previousRank)
        return Span{QStringLiteral("nouveau")};
    // Previous minus current, because a smaller rank is better: from 5th to 2nd gives 3, a Gain,
    // and from 2nd to 5th gives -3, a Loss.
    const qint64 change = *line.previousRank - line.rank;
    return Span{movementText(line), toneOf(change)};
}

ReportBlock monthBlock(const MonthRanking& month) {
    ReportBlock block;
    block.kind = ReportBlock::Kind::Table;
    block.heading = QStringLiteral("Classement du mois : %1").arg(monthName(month.month));
    // A partial month says so in the heading, next to the month's name.
    if (month.partial)
        block.heading += QStringLiteral(", ") + partialText(month);
    block.headers = QStringList{QStringLiteral("Rang"), QStringLiteral("Évol."),
                                QStringLiteral("Plieur"), QStringLiteral("Points du mois")};
    // The change column counts as text, since it can hold the word "nouveau".
    block.numeric = {true, false, false, true};
    // The points carry the Gain tone directly and no plus sign, unlike the daily gains.
    for (const MonthLine& line : month.lines)
        block.rows.push_back({Span{QString::number(line.rank)}, movementSpan(line),
                              userSpan(line.plieur),
                              Span{frenchNumber(line.monthPoints), Tone::Gain}});
    return block;
}

ReportBlock subTeamBlock(const DayReport& report) {
    ReportBlock block;
    block.kind = ReportBlock::Kind::Table;
    block.heading = QStringLiteral("Sous-équipes");
    block.headers = QStringList{QStringLiteral("Rang"),      QStringLiteral("Sous-équipe"),
                                QStringLiteral("Membres"),   QStringLiteral("Points"),
                                QStringLiteral("Gain 24 h"), QStringLiteral("PPD 7 j")};
    block.numeric = {true, false, true, true, true, true};
    // kListed is converted to size_t because std::min needs two arguments of the same type.
    const size_t shown = std::min(report.subTeams.size(), size_t(DayReport::kListed));
    for (size_t i = 0; i < shown; ++i) {
        const SubTeam& team = report.subTeams[i];
        block.rows.push_back({Span{QString::number(team.rank)}, userSpan(team.name),
                              Span{frenchNumber(team.members)}, Span{frenchNumber(team.points)},
                              signedSpan(team.gain24),
                              Span{team.ppd7 ? frenchNumber(*team.ppd7) : QString()}});
    }
    // The row stands in for the sub-teams past the limit: two too many give "et 2 autres" in the
    // name column. Its five empty spans keep the six columns in place.
    if (report.subTeams.size() > shown) {
        const qint64 more = qint64(report.subTeams.size() - shown);
        block.rows.push_back(
            {Span{},
             Span{more == 1 ? QStringLiteral("et 1 autre")
                            : QStringLiteral("et %1 autres").arg(frenchNumber(more))},
             Span{}, Span{}, Span{}, Span{}});
    }
    return block;
}

} // namespace

void addActiveLines(ReportBlock& team, const DayReport& report) {
    // A count that is known to be 0 still gets its line; only an unknown one is skipped.
    const auto add = [&team](const QString& label, const std::optional<qint64>& count) {
        if (count)
            team.lines.push_back(
                Line{Span{label + QStringLiteral(" : ")}, Span{frenchNumber(*count)}});
    };
    add(QStringLiteral("Actifs 7 j"), report.active.active7);
    add(QStringLiteral("Actifs 50 j"), report.active.active50);
    add(QStringLiteral("Nouveaux 30 j"), report.active.new30);
}

void addMonthBlocks(ReportDocument& document, const DayReport& report) {
    // The month needs both a ranking and at least one line in it, otherwise the table would be
    // headings alone.
    if (report.monthEnded && !report.monthEnded->lines.empty())
        document.blocks.push_back(monthBlock(*report.monthEnded));
    // Sub-teams appear only when a pattern is set and it yielded at least one of them.
    if (!report.subTeamPattern.isEmpty() && !report.subTeams.empty())
        document.blocks.push_back(subTeamBlock(report));
}

} // namespace vemo
