/*
 * Turns a computed month ranking into CSV bytes, one row per ranked member in the ranking's own
 * order, its cells added in the order of the header list.
 */
#include "month/month_csv.h"

#include "common/csv.h"

namespace vemo {

QStringList monthHeaders() {
    return {QStringLiteral("Rang"),           QStringLiteral("Évol."),
            QStringLiteral("Plieur"),         QStringLiteral("QV-ref"),
            QStringLiteral("Points du mois"), QStringLiteral("Points"),
            QStringLiteral("Jours actifs")};
}

QByteArray monthCsv(const MonthRanking& ranking) {
    CsvTable table(monthHeaders(), qsizetype(ranking.lines.size()));
    for (const MonthLine& line : ranking.lines) {
        table.add(QString::number(line.rank));
        table.add(movementCsv(line));
        table.addName(line.plieur);
        table.add(line.qvRef);
        table.add(QString::number(line.monthPoints));
        // A missing score still adds an empty cell, so the active days stay under their heading.
        table.add(line.points ? QString::number(*line.points) : QString());
        table.add(QString::number(line.activeDays));
        table.endRow();
    }
    return table.bytes();
}

} // namespace vemo
