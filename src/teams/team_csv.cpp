#include "teams/team_csv.h"

#include "common/csv.h"

namespace vemo {

namespace {

QString number(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

QStringList teamRadarHeaders() {
    return {QStringLiteral("Rang"),    QStringLiteral("Équipe"),    QStringLiteral("N°"),
            QStringLiteral("Points"),  QStringLiteral("Gain 24 h"), QStringLiteral("Gain 7 j"),
            QStringLiteral("PPD 7 j"), QStringLiteral("Écart"),     QStringLiteral("Jours"),
            QStringLiteral("Date")};
}

QByteArray teamRadarCsv(const TeamFigures& figures) {
    CsvTable table(teamRadarHeaders(), qsizetype(figures.radar.size()));
    for (const TeamLine& line : figures.radar) {
        table.add(QString::number(line.rank));
        table.addName(line.name);
        table.add(QString::number(line.team));
        table.add(QString::number(line.score));
        table.add(number(line.gain24));
        table.add(number(line.gain7));
        table.add(number(line.ppd7));
        table.add(number(line.gap));
        table.add(closeTimeText(line.close));
        table.add(line.closeDay ? line.closeDay->toString(QStringLiteral("dd/MM/yyyy"))
                                : QString());
        table.endRow();
    }
    return table.bytes();
}

} // namespace vemo
