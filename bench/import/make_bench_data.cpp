// Writes the inputs of the import benchmark into a directory:
//   base.mdb       a register of R members (N unless given), half of them keyed to a name of
//                  the day's list, and yesterday's import of N rows in today's ranking and as
//                  the history's one day; with R = 0, the base as the program delivers it
//                  (nothing registered, no previous day, no history);
//   jour.txt       the day's list of N lines (Windows-1252, CR LF), as the team's site gives it;
//   jour-utf8.txt  the same list in UTF-8 behind a byte-order mark;
//   jour.tsv       the same list already split, in UTF-8, with each name's key in a sixth
//                  column, for the sqlite3 shell's baseline;
//   jour.noms      the history's number of each line's name, 4 bytes each, little-endian: the
//                  day's row of historique_jours, which the shell cannot compute.
#include "common/grouped_number.h"
#include "register/name_key.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/history_store.h"
#include "store/member_register.h"
#include "store/rankings_store.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kStems[] = {"Zoé",    "Hélène", "François", "Noël", "Jérôme", "Cécile",
                              "Œillet", "Müller", "Anaïs",    "Bob",  "O'Neil", "Gaëtan"};

QString nameOf(int line) {
    return QStringLiteral("%1_%2").arg(QString::fromUtf8(kStems[line % 12])).arg(line);
}

QByteArray windows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t c : text.toUcs4())
        bytes.append(char(vemo::windows1252Code(c)));
    return bytes;
}

QString points(int line, int n) {
    return QString::number(qint64(n - line + 1) * 1234);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage : bench_import_data DOSSIER N [REGISTRE]\n");
        return 2;
    }
    const QDir out(args.at(1));
    const int n = args.at(2).toInt();
    const int members = args.size() == 4 ? args.at(3).toInt() : n;
    QRandomGenerator random(20240314);

    const QString dbPath = out.filePath(QStringLiteral("base.mdb"));
    QFile::remove(dbPath);
    QByteArray dayNames;
    try {
        vemo::Database::createFresh(dbPath);
        std::unique_ptr<vemo::Database> db = vemo::Database::open(dbPath);
        vemo::Transaction transaction(*db);

        // The register in no particular order, as years of registering leave it.
        std::vector<int> numbers(static_cast<size_t>(members));
        for (int i = 0; i < members; ++i)
            numbers[size_t(i)] = i + 1;
        std::shuffle(numbers.begin(), numbers.end(), random);
        for (int number : numbers) {
            const QString name =
                number % 2 == 0 ? nameOf(number) : QStringLiteral("Absent_%1").arg(number);
            vemo::addMember(*db, vemo::MemberRecord{number, name, vemo::calcul_ascii(name)});
        }

        if (members > 0) {
            // Yesterday's import, stored in the order of its file, and its day of history.
            vemo::TodayRankingWriter today(*db);
            vemo::HistoryDayWriter history(*db);
            numbers.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                numbers[size_t(i)] = i + 1;
            std::shuffle(numbers.begin(), numbers.end(), random);
            for (int pos : numbers) {
                const QString wu = QString::number(pos % 900);
                today.add(pos, nameOf(pos), 1000 + pos, points(pos, n), wu,
                          pos % 2 == 0 ? QString::number(pos) : QStringLiteral("???"));
                history.add(pos, nameOf(pos), 1000 + pos, vemo::readGroupedNumber(points(pos, n)),
                            vemo::readGroupedNumber(wu));
            }
            today.finish();
            history.finish(QDate(2024, 3, 14));
            vemo::writeDayDate(*db, vemo::Day::Today, QStringLiteral("14/03/2024 06:00"));
            vemo::writeDayDate(*db, vemo::Day::Yesterday, QStringLiteral("13/03/2024 06:00"));

            // Every name of the day's list is one of yesterday's.
            for (int line = 1; line <= n; ++line) {
                char bytes[4];
                qToLittleEndian(*vemo::historyNameNumber(*db, nameOf(line)), bytes);
                dayNames.append(bytes, 4);
            }
        }
        transaction.commit();
    } catch (const vemo::StoreError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.describe()));
        return 1;
    }

    QFile noms(out.filePath(QStringLiteral("jour.noms")));
    if (!noms.open(QIODevice::WriteOnly) || noms.write(dayNames) != dayNames.size())
        return 1;
    noms.close();

    QFile text(out.filePath(QStringLiteral("jour.txt")));
    QFile utf8(out.filePath(QStringLiteral("jour-utf8.txt")));
    QFile split(out.filePath(QStringLiteral("jour.tsv")));
    if (!text.open(QIODevice::WriteOnly) || !utf8.open(QIODevice::WriteOnly) ||
        !split.open(QIODevice::WriteOnly))
        return 1;
    const QString head = QStringLiteral(
        "Statistiques FOLDING@HOME de l'équipe\r\nClassement des membres\r\n\r\n"
        "Rang\tN°\tPlieur\tPoints\tWU\r\n----------------------------------------\r\n");
    text.write(windows1252(head));
    utf8.write("\xEF\xBB\xBF" + head.toUtf8());
    for (int line = 1; line <= n; ++line) {
        const QString name = nameOf(line);
        const QString fields = QStringLiteral("%1\t%2\t%3\t%4\t%5")
                                   .arg(line)
                                   .arg(2000 + line)
                                   .arg(name, points(line, n), QString::number(line % 700));
        text.write(windows1252(fields) + "\r\n");
        utf8.write(fields.toUtf8() + "\r\n");
        split.write(fields.toUtf8() + '\t' + vemo::calcul_ascii(name).toLatin1() + '\n');
    }
    const QByteArray tail = "----------------------------------------\r\n* 15/03/2024 06:00\r\n";
    text.write(tail);
    utf8.write(tail);
    return 0;
}
