// A team followed hour by hour: its members' summary and the team summary imported every hour
// for days, "Relevés gardés" at 14. Prints the room the updates take in the base, and the
// time of one more hourly import (members' file, then team file) against the same import into
// a base that kept each day's last update only, in the same run.
#include "formats/summary_file.h"
#include "import/import_run.h"
#include "import/team_import.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace vemo;

namespace {

// Team number given to the followed members' rows and to one row of the team file. Both imports
// are asked for this number, so the two files have to carry the same one.
constexpr quint32 kTeam = 223518;

// The C locale gives English day and month names whatever the system's language. GMT is literal
// text and nothing is converted, so the time passed must already be UTC: the first hour gives "Tue
// Dec 01 00:05:00 GMT 2026".
QByteArray line1(const QDateTime& utc) {
    return QLocale::c().toString(utc, QStringLiteral("ddd MMM dd HH:mm:ss 'GMT' yyyy")).toLatin1();
}

// One member in every this many gains each hour (1: all of them).
int g_every = 3;

// Hour h of the race: one member in g_every gains each hour, each its own amount.
void writeMembersFile(const QString& path, const QDateTime& at, int hour, int members, int others) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray bytes = line1(at) + "\nname\tscore\twu\tteam\n";
    for (int i = 0; i < members; ++i) {
        // Number of hours in which member i has gained so far. The remainder staggers the members:
        // with g_every at 3, member 2 gains at hours 1, 4 and 7, member 0 at hours 3, 6 and 9. The
        // division and the remainder both need g_every to be at least 1.
        const qint64 gains = (hour + i % g_every) / g_every;
        // Scores start 1000 apart and a gain is worth 1000 + i, so ranks move too: at hour 1, with
        // g_every at 3, member 2 has 9998000 + 1002 = 9999002 and passes member 1, still at
        // 9999000. Starting scores stay above zero up to 10000 members.
        bytes += "membre_" + QByteArray::number(i) + '\t' +
                 QByteArray::number(10000000 - 1000LL * i + gains * (1000 + i)) + '\t' +
                 QByteArray::number(100 + gains) + '\t' + QByteArray::number(kTeam) + '\n';
    }
    // Rows of teams 7 to 56, the same every hour: the import has to read past them to find the
    // team's own.
    for (int i = 0; i < others; ++i)
        bytes +=
            "autre_" + QByteArray::number(i) + "\t5\t1\t" + QByteArray::number(7 + i % 50) + '\n';
    // The QFile closes on return, which flushes the bytes before importHour reads the file back.
    file.write(bytes);
}

void writeTeamFile(const QString& path, const QDateTime& at, int hour) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray bytes = line1(at) + "\nteam\tteamname\tscore\twu\n0\tDefault\t999999999999\t1\n";
    for (int t = 1; t <= 300; ++t) {
        // Scores fall by 100 million from one team to the next, and row 150 is the followed team,
        // which gains 3 million an hour. It starts 100 million behind team 149, which gains 149000
        // an hour, and passes it at hour 36: 25108000000 against 25105364000.
        const qint64 score = t == 150 ? 0 : 40000000000LL - 100000000LL * t + 1000LL * hour * t;
        bytes += QByteArray::number(t == 150 ? kTeam : quint32(t)) + "\tequipe " +
                 QByteArray::number(t) + '\t' +
                 QByteArray::number(t == 150 ? 25000000000LL + 3000000LL * hour : score) + "\t1\n";
    }
    file.write(bytes);
}

// Writes the two files of one hour over those of the hour before, imports them and returns the
// milliseconds the imports took. A refusal ends the program, so no time is printed for an import
// that did not happen.
double importHour(Database& db, const QString& dir, const QDateTime& at, int hour, int members,
                  int others) {
    const QString users = dir + QStringLiteral("/daily_user_summary.txt");
    const QString teams = dir + QStringLiteral("/daily_team_summary.txt");
    // The team file is dated one minute before the members' file. As the hours start at 00:05,
    // both dates stay on the same UTC day, even for the first hour of a day.
    writeTeamFile(teams, at.addSecs(-60), hour);
    writeMembersFile(users, at, hour, members, others);
    // Started once both files are written, so that making the data is not counted.
    QElapsedTimer timer;
    timer.start();
    if (runTeamImport(db, teams, kTeam).refused)
        qFatal("team file refused");
    SummarySource source(users, kTeam);
    const ImportResult result = runImport(db, source, RankingOrder::ByPos);
    if (result.refused || result.dateRefusal != DateRefusal::None)
        qFatal("members' file refused at hour %d", hour);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Returns bytes, not pages: 1000 pages of 4096 bytes give 4096000. SQLite's page count includes
// free pages, so the result measures the content only after a VACUUM.
qint64 pages(Database& db) {
    Statement count = db.prepare(QStringLiteral("PRAGMA page_count"));
    count.step();
    Statement size = db.prepare(QStringLiteral("PRAGMA page_size"));
    size.step();
    return count.int64(0) * size.int64(0);
}

// The bytes the updates take: the base vacuumed with them, then without them.
double updateMegabytes(const QString& path) {
    // Works on a copy, since the tables are dropped below. QFile::copy does not overwrite, hence
    // the removal first. The base at path should be closed by then, as main does by ending the
    // scope of its Database.
    const QString copy = path + QStringLiteral(".copie");
    QFile::remove(copy);
    QFile::copy(path, copy);
    const std::unique_ptr<Database> db = Database::open(copy);
    // Without this first VACUUM, free pages left by the imports would be counted as room taken by
    // the updates.
    db->exec(QStringLiteral("VACUUM"));
    const qint64 with = pages(*db);
    db->exec(QStringLiteral("DROP TABLE historique_releves_lignes; DROP TABLE "
                            "historique_releves; DROP TABLE equipes_releves; VACUUM"));
    const qint64 without = pages(*db);
    return double(with - without) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "bench_updates DIR BASE_VIDE [MEMBRES] [JOURS] [AUTRES]\n");
        return 1;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString empty = QString::fromLocal8Bit(argv[2]);
    const int members = argc > 3 ? atoi(argv[3]) : 3000;
    const int days = argc > 4 ? atoi(argv[4]) : 14;
    const int others = argc > 5 ? atoi(argv[5]) : 2000;
    // At least 1, because writeMembersFile divides by it.
    g_every = argc > 6 ? std::max(1, atoi(argv[6])) : 3;
    const QDateTime start(QDate(2026, 12, 1), QTime(0, 5), Qt::UTC);
    const int hours = days * 24;

    struct Base {
        QString path;
        int kept;
        double last = 0;
    };
    // The two bases receive the same files and differ only by this setting: 14 here, 0 for the one
    // that keeps the last update of each day.
    Base hourly{dir + QStringLiteral("/horaire.mdb"), 14};
    Base daily{dir + QStringLiteral("/dernier_du_jour.mdb"), 0};
    for (Base* base : {&hourly, &daily}) {
        QFile::remove(base->path);
        QFile::copy(empty, base->path);
        // QFile::copy carries the permissions over, so a read-only empty base would give a copy
        // that cannot be written.
        QFile::setPermissions(base->path, QFile::ReadOwner | QFile::WriteOwner);
        const std::unique_ptr<Database> db = Database::open(base->path);
        db->exec(QStringLiteral("UPDATE parms SET releves_gardes = %1").arg(base->kept));
        for (int h = 0; h < hours; ++h)
            importHour(*db, dir, start.addSecs(3600LL * h), h, members, others);
        // The timed import comes after the full days, so it is the first update of a new day: with
        // 14 days, hours 0 to 335 fill the base and hour 336 is timed, on 15 December at 00:05.
        base->last = importHour(*db, dir, start.addSecs(3600LL * hours), hours, members, others);
    }
    std::printf("membres de l'équipe : %d (1 sur %d gagne à chaque heure), donneurs d'autres "
                "équipes par fichier : %d, relevés horaires : %d (%d jours)\n",
                members, g_every, others, hours + 1, days);
    std::printf("place des relevés, « Relevés gardés » 14 : %.1f Mo (objectif < 40 Mo)\n",
                updateMegabytes(hourly.path));
    std::printf("place des relevés, le dernier de chaque jour seulement : %.1f Mo\n",
                updateMegabytes(daily.path));
    std::printf("un relevé horaire (fichier des équipes puis des membres) : %.0f ms, "
                "base de %d jours de relevés ; %.0f ms, base du dernier relevé de chaque jour "
                "(rapport %.2f)\n",
                hourly.last, days, daily.last, hourly.last / daily.last);
    return 0;
}
