#pragma once

#include "support/test_db.h"

#include <QStringList>

namespace vemo::test {

inline const QStringList kAllTables = {"vemo_jour", "vemo_hier", "date-vemo-j", "date-vemo-j-1",
                                       "plieurs",   "actifs",    "missing",     "parms"};

// Every row of every table, to compare a database before and after.
inline QString dumpAll(TempDatabase& tmp) {
    QString all;
    for (const QString& table : kAllTables)
        all += QStringLiteral("== %1\n%2\n").arg(table, tmp.dump(table));
    return all;
}

// The tables and indexes with their definitions (not where they are stored).
inline QStringList schemaOf(TempDatabase& tmp) {
    Statement select = tmp.db().prepare(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
    QStringList entries;
    while (select.step())
        entries << QStringList{select.text(0), select.text(1), select.text(2), select.text(3)}.join(
            QLatin1Char('|'));
    return entries;
}

// A database as a day of use leaves it: a register with keys for some of the names of
// jour_court.txt, three rows today (stored in reverse position order), two the day before,
// both dates, and the missing names of the last import.
inline void seedDay(TempDatabase& tmp) {
    tmp.exec(QStringLiteral(
        "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES "
        "(42, 'Zoé', '90111233'), (7, 'Bob', '6611198'), (9, 'bob', ''), "
        "(43, 'Zoé bis', '90111233'), (11, 'O''Neil', '793978101105108');"
        "INSERT INTO actifs (ref, plieur, actif, semaine) VALUES (42, 'Zoé', -1, -1);"
        "UPDATE \"date-vemo-j\" SET date = '13/03/2024 06:00';"
        "UPDATE \"date-vemo-j-1\" SET date = '12/03/2024 06:00';"
        "INSERT INTO missing (plieur, folding) VALUES ('Ancien', 5), ('Autre', 6);"));
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3, QStringLiteral("J"), true);
    tmp.fillRanking(QStringLiteral("vemo_hier"), 2, QStringLiteral("H"));
}

// vemo_jour as jour_court.txt leaves it with the register of seedDay.
inline QString todayAfterJourCourt() {
    return QStringList{QStringLiteral("1|Zoé|345|1 234 567|4321|42|"),
                       QStringLiteral("2|Bob|346|998 877|3210|7|"),
                       QStringLiteral("3|Élise_Müller|347|45 000|120|???|"),
                       QStringLiteral("4|Inconnu|348|10 000|20\textra|???|"),
                       QStringLiteral("5|Inconnu|349|9 000||???|"),
                       QStringLiteral("6|O'Neil|350|5|1|11|")}
        .join(QLatin1Char('\n'));
}

inline QString missingAfterJourCourt() {
    return QStringList{QStringLiteral("dummy|0"), QStringLiteral("Élise_Müller|347"),
                       QStringLiteral("Inconnu|348"), QStringLiteral("Inconnu|349")}
        .join(QLatin1Char('\n'));
}

// The lines of a dump in reverse order.
inline QString reversedLines(const QString& dump) {
    QStringList lines = dump.split(QLatin1Char('\n'));
    std::reverse(lines.begin(), lines.end());
    return lines.join(QLatin1Char('\n'));
}

} // namespace vemo::test
