// Writes the database the summary's import benchmark starts from: a register of SIZE
// numbers, one in two keyed to a name of the team in the summary, the others to names the
// summary lacks.
//   bench_summary_db DATABASE SUMMARY TEAM SIZE
#include "formats/summary_file.h"
#include "register/name_key.h"
#include "store/database.h"
#include "store/member_register.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage : bench_summary_db BASE RESUME EQUIPE REGISTRE\n");
        return 2;
    }
    const int registerSize = args.at(4).toInt();
    // The team's names, read as the import reads them.
    vemo::SummarySource source(args.at(2), args.at(3).toUInt());
    QStringList members;
    vemo::DayRow row;
    while (source.next(row))
        members << row.plieur;
    if (source.refused()) {
        std::fprintf(stderr, "%s\n", qPrintable(source.refusalMessage()));
        return 1;
    }

    QFile::remove(args.at(1));
    try {
        vemo::Database::createFresh(args.at(1));
        std::unique_ptr<vemo::Database> db = vemo::Database::open(args.at(1));
        vemo::Transaction transaction(*db);
        // One member per key: a name that repeats in the team is registered once.
        QSet<QString> keys;
        int member = 0;
        for (int number = 1; number <= registerSize; ++number) {
            QString name = QStringLiteral("Absent_%1").arg(number);
            while (number % 2 == 0 && member < members.size()) {
                const QString& candidate = members.at(member++);
                if (!keys.contains(vemo::calcul_ascii(candidate))) {
                    name = candidate;
                    break;
                }
            }
            const QString key = vemo::calcul_ascii(name);
            keys.insert(key);
            vemo::addMember(*db, vemo::MemberRecord{number, name, key});
        }
        transaction.commit();
    } catch (const vemo::StoreError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.describe()));
        return 1;
    }
    return 0;
}
