#include "report/report_document.h"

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

ReportDocument reportDocument(const DayReport& report) {
    ReportDocument document;
    // The title: the team's name is the summary's text.
    document.title.push_back(Span{QStringLiteral("Équipe")});
    if (!report.team.name.isEmpty()) {
        document.title.push_back(Span{QStringLiteral(" ")});
        document.title.push_back(userSpan(report.team.name));
    }
    if (report.team.number)
        document.title.push_back(Span{QStringLiteral(" (n° %1)").arg(*report.team.number)});
    if (report.empty()) {
        document.title.push_back(Span{QStringLiteral(" — historique vide")});
        return document;
    }
    document.title.push_back(Span{QStringLiteral(" — journée du %1").arg(reportDate(report.day))});

    ReportBlock team;
    team.heading = QStringLiteral("L'équipe");
    team.lines.push_back(
        fact(QStringLiteral("Points de l'équipe"), frenchNumber(report.teamPoints)));
    team.lines.push_back(fact(QStringLiteral("Membres"), frenchNumber(report.members)));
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
    std::optional<qint64> ppd = report.teamPpd7d;
    if (const std::optional<ReportTeamStanding>& standing = report.team.standing) {
        team.lines.push_back(
            fact(QStringLiteral("Rang parmi les équipes"), frenchNumber(standing->rank)));
        if (standing->change24h)
            team.lines.push_back(
                signedFact(QStringLiteral("Évolution du rang sur 24 h"), *standing->change24h));
        if (standing->change7d)
            team.lines.push_back(
                signedFact(QStringLiteral("Évolution du rang sur 7 jours"), *standing->change7d));
        if (standing->ppd7d)
            ppd = standing->ppd7d;
    }
    if (ppd)
        team.lines.push_back(fact(QStringLiteral("PPD 7 j"), frenchNumber(*ppd)));
    if (report.team.standing) {
        if (!report.team.standing->passed.isEmpty())
            team.lines.push_back(
                names(QStringLiteral("Équipes dépassées"), report.team.standing->passed));
        if (!report.team.standing->passedBy.isEmpty())
            team.lines.push_back(names(QStringLiteral("Équipes qui nous ont dépassés"),
                                       report.team.standing->passedBy));
    }
    document.blocks.push_back(std::move(team));

    if (!report.producers.empty()) {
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
            best.rows.push_back(
                {Span{QString::number(producer.rank)}, userSpan(producer.name),
                 Span{signedFrenchNumber(producer.gained), toneOf(producer.gained)},
                 Span{producer.points ? frenchNumber(*producer.points) : QString()}});
        document.blocks.push_back(std::move(best));
    }

    if (!report.milestones.empty()) {
        ReportBlock milestones;
        milestones.kind = ReportBlock::Kind::List;
        milestones.heading = QStringLiteral("Paliers franchis");
        for (const ReportMilestone& crossed : report.milestones)
            milestones.lines.push_back(
                Line{userSpan(crossed.name),
                     Span{QStringLiteral(" : %1 points").arg(frenchNumber(crossed.milestone))}});
        addMore(milestones, report.moreMilestones);
        document.blocks.push_back(std::move(milestones));
    }
    if (!report.newMembers.shown.isEmpty())
        document.blocks.push_back(nameList(QStringLiteral("Nouveaux membres"), report.newMembers));
    if (!report.departed.shown.isEmpty())
        document.blocks.push_back(nameList(QStringLiteral("Départs"), report.departed));

    if (!report.overtakes.empty()) {
        ReportBlock overtakes;
        overtakes.kind = ReportBlock::Kind::List;
        overtakes.heading = QStringLiteral("Dépassements dans l'équipe");
        for (const ReportOvertake& overtake : report.overtakes) {
            Line line{userSpan(overtake.name), Span{QStringLiteral(" (")},
                      Span{signedFrenchNumber(overtake.gained), toneOf(overtake.gained)},
                      Span{QStringLiteral(") passe devant ")}};
            for (qsizetype i = 0; i < overtake.passed.size(); ++i) {
                if (i > 0)
                    line.push_back(Span{QStringLiteral(", ")});
                line.push_back(userSpan(overtake.passed[i]));
            }
            if (overtake.morePassed > 0)
                line.push_back(Span{
                    overtake.morePassed == 1
                        ? QStringLiteral(" et 1 autre")
                        : QStringLiteral(" et %1 autres").arg(frenchNumber(overtake.morePassed))});
            overtakes.lines.push_back(std::move(line));
        }
        document.blocks.push_back(std::move(overtakes));
    }
    return document;
}

} // namespace vemo
