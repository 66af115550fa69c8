#include "report/report_document.h"

#include "common/french_digits.h"
#include "common/inert_text.h"
#include "report/report_month_blocks.h"

namespace vemo {

namespace {

Span userSpan(const QString& text) {
    // A TAB too: the text formats align their columns with blanks.
    QString shown = inertLine(text);
    shown.replace(QLatin1Char('\t'), QChar(0xFFFD));
    return Span{shown, Tone::Plain, true};
}

Tone toneOf(qint64 value) {
    return value > 0 ? Tone::Gain : value < 0 ? Tone::Loss : Tone::Plain;
}

Line fact(const QString& label, const QString& value, Tone tone = Tone::Plain) {
    return Line{Span{label + QStringLiteral(" : ")}, Span{value, tone}};
}

Line signedFact(const QString& label, qint64 value) {
    return fact(label, signedFrenchNumber(value), toneOf(value));
}

// Team names, one user span each, separated by commas.
Line names(const QString& label, const QStringList& teams) {
    Line line{Span{label + QStringLiteral(" : ")}};
    for (qsizetype i = 0; i < teams.size(); ++i) {
        if (i > 0)
            line.push_back(Span{QStringLiteral(", ")});
        line.push_back(userSpan(teams[i]));
    }
    return line;
}

// The last line of a list cut to its first entries.
void addMore(ReportBlock& block, qint64 more) {
    if (more > 0)
        block.lines.push_back(
            Line{Span{more == 1 ? QStringLiteral("et 1 autre")
                                : QStringLiteral("et %1 autres").arg(frenchNumber(more))}});
}

ReportBlock nameList(const QString& heading, const ReportNames& list) {
    ReportBlock block;
    block.kind = ReportBlock::Kind::List;
    block.heading = heading;
    for (const QString& name : list.shown)
        block.lines.push_back(Line{userSpan(name)});
    addMore(block, list.more);
    return block;
}

} // namespace

QString frenchNumber(qint64 value) {
    return frenchDigits(value);
}

QString signedFrenchNumber(qint64 value) {
    return value > 0 ? QLatin1Char('+') + frenchDigits(value) : frenchDigits(value);
}

QString reportDate(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString plainText(const Line& line) {
    QString text;
    for (const Span& span : line)
        text += span.text;
    return text;
}

namespace {

// The title: the team's name is the summary's text.
Line titleLine(const DayReport& report) {
    Line title{Span{QStringLiteral("Équipe")}};
    if (!report.team.name.isEmpty()) {
        title.push_back(Span{QStringLiteral(" ")});
        title.push_back(userSpan(report.team.name));
    }
    if (report.team.number)
        title.push_back(Span{QStringLiteral(" (n° %1)").arg(*report.team.number)});
    if (report.empty())
        title.push_back(Span{QStringLiteral(" — historique vide")});
    else
        title.push_back(Span{QStringLiteral(" — journée du %1").arg(reportDate(report.day))});
    return title;
}

// The team's rank among teams and its changes, and the teams it passed or that passed it.
void addStandingLines(ReportBlock& team, const ReportTeamStanding& standing) {
    team.lines.push_back(
        fact(QStringLiteral("Rang parmi les équipes"), frenchNumber(standing.rank)));
    if (standing.change24h)
        team.lines.push_back(
            signedFact(QStringLiteral("Évolution du rang sur 24 h"), *standing.change24h));
    if (standing.change7d)
        team.lines.push_back(
            signedFact(QStringLiteral("Évolution du rang sur 7 jours"), *standing.change7d));
}

void addPassingLines(ReportBlock& team, const ReportTeamStanding& standing) {
    if (!standing.passed.isEmpty())
        team.lines.push_back(names(QStringLiteral("Équipes dépassées"), standing.passed));
    if (!standing.passedBy.isEmpty())
        team.lines.push_back(
            names(QStringLiteral("Équipes qui nous ont dépassés"), standing.passedBy));
}

ReportBlock teamBlock(const DayReport& report) {
    ReportBlock team;
    team.heading = QStringLiteral("L'équipe");
    team.lines.push_back(
        fact(teamPointsLabel(report.pointsSource), frenchNumber(report.teamPoints)));
    team.lines.push_back(fact(QStringLiteral("Membres"), frenchNumber(report.members)));
    addActiveLines(team, report);
    if (report.previousDay) {
        team.lines.push_back(signedFact(
            QStringLiteral("Points gagnés depuis le %1").arg(reportDate(*report.previousDay)),
            report.pointsGained));
        team.lines.push_back(
            fact(QStringLiteral("Membres ayant gagné des points"), frenchNumber(report.gainers)));
        team.lines.push_back(
            fact(QStringLiteral("Nouveaux membres"), frenchNumber(report.newCount)));
        team.lines.push_back(fact(QStringLiteral("Départs"), frenchNumber(report.departedCount)));
    }
    if (report.team.standing)
        addStandingLines(team, *report.team.standing);
    if (report.teamPpd7d)
        team.lines.push_back(fact(QStringLiteral("PPD 7 j"), frenchNumber(*report.teamPpd7d)));
    if (report.team.standing)
        addPassingLines(team, *report.team.standing);
    return team;
}

ReportBlock producersBlock(const DayReport& report) {
    ReportBlock best;
    best.kind = ReportBlock::Kind::Table;
    best.heading =
        QStringLiteral("Les %1 meilleurs producteurs du jour").arg(report.producers.size());
    if (report.producers.size() == 1)
        best.heading = QStringLiteral("Le meilleur producteur du jour");
    best.headers = QStringList{QStringLiteral("Rang"), QStringLiteral("Plieur"),
                               QStringLiteral("Points gagnés"), QStringLiteral("Total")};
    best.numeric = {true, false, true, true};
    for (const ReportProducer& producer : report.producers)
        best.rows.push_back({Span{QString::number(producer.rank)}, userSpan(producer.name),
                             Span{signedFrenchNumber(producer.gained), toneOf(producer.gained)},
                             Span{producer.points ? frenchNumber(*producer.points) : QString()}});
    return best;
}

ReportBlock milestonesBlock(const DayReport& report) {
    ReportBlock milestones;
    milestones.kind = ReportBlock::Kind::List;
    milestones.heading = QStringLiteral("Paliers franchis");
    for (const ReportMilestone& crossed : report.milestones)
        milestones.lines.push_back(Line{userSpan(crossed.name),
                                        Span{QStringLiteral(" : %1").arg(
                                            frenchCount(crossed.milestone, u"point", u"points"))}});
    addMore(milestones, report.moreMilestones);
    return milestones;
}

Line overtakeLine(const ReportOvertake& overtake) {
    Line line{userSpan(overtake.name), Span{QStringLiteral(" (")},
              Span{signedFrenchNumber(overtake.gained), toneOf(overtake.gained)},
              Span{QStringLiteral(") passe devant ")}};
    for (qsizetype i = 0; i < overtake.passed.size(); ++i) {
        if (i > 0)
            line.push_back(Span{QStringLiteral(", ")});
        line.push_back(userSpan(overtake.passed[i]));
    }
    if (overtake.morePassed > 0)
        line.push_back(
            Span{overtake.morePassed == 1
                     ? QStringLiteral(" et 1 autre")
                     : QStringLiteral(" et %1 autres").arg(frenchNumber(overtake.morePassed))});
    return line;
}

ReportBlock overtakesBlock(const DayReport& report) {
    ReportBlock overtakes;
    overtakes.kind = ReportBlock::Kind::List;
    overtakes.heading = QStringLiteral("Dépassements dans l'équipe");
    for (const ReportOvertake& overtake : report.overtakes)
        overtakes.lines.push_back(overtakeLine(overtake));
    return overtakes;
}

} // namespace

QString teamPointsLabel(TeamPointsSource source) {
    return source == TeamPointsSource::Official
               ? QStringLiteral("Points de l'équipe")
               : QStringLiteral("Points de l'équipe (total des membres)");
}

ReportDocument reportDocument(const DayReport& report) {
    ReportDocument document;
    document.title = titleLine(report);
    if (report.empty())
        return document;
    document.blocks.push_back(teamBlock(report));
    if (!report.producers.empty())
        document.blocks.push_back(producersBlock(report));
    if (!report.milestones.empty())
        document.blocks.push_back(milestonesBlock(report));
    if (!report.newMembers.shown.isEmpty())
        document.blocks.push_back(nameList(QStringLiteral("Nouveaux membres"), report.newMembers));
    if (!report.departed.shown.isEmpty())
        document.blocks.push_back(nameList(QStringLiteral("Départs"), report.departed));
    if (!report.overtakes.empty())
        document.blocks.push_back(overtakesBlock(report));
    addMonthBlocks(document, report);
    return document;
}

} // namespace vemo
