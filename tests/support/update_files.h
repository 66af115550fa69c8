#pragma once

// Official summaries of one team written as an hour's update gives them, and imported as the
// program imports them.
#include "formats/summary_file.h"
#include "import/import_run.h"
#include "support/test_db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <vector>

namespace vemo::test {

constexpr quint32 kUpdateTeam = 51234;

// One member of an hour's summary.
struct Hourly {
    const char* name;
    qint64 score;
    qint64 wu;
};

// An official summary of the team at that line 1, its members in score order, and one donor
// of another team.
inline QByteArray summaryBytes(const QByteArray& line1, const std::vector<Hourly>& members) {
    QByteArray bytes = line1 + "\nname\tscore\twu\tteam\n";
    bytes += "Ailleurs\t99999999\t9\t7\n";
    for (const Hourly& member : members)
        bytes += QByteArray(member.name) + '\t' + QByteArray::number(member.score) + '\t' +
                 QByteArray::number(member.wu) + '\t' + QByteArray::number(kUpdateTeam) + '\n';
    return bytes;
}

// Line 1 of a summary published at that instant (UTC).
inline QByteArray summaryLine1(const QDateTime& utc) {
    return QLocale::c()
        .toString(utc.toUTC(), QStringLiteral("ddd MMM dd HH:mm:ss 'GMT' yyyy"))
        .toLatin1();
}

inline ImportResult importSummary(TempDatabase& tmp, const QByteArray& line1,
                                  const std::vector<Hourly>& members) {
    static int files = 0;
    const QString path = QDir(tmp.dir()).filePath(QStringLiteral("resume_%1.txt").arg(++files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(summaryBytes(line1, members));
    file.close();
    SummarySource source(path, kUpdateTeam, 1);
    return runImport(tmp.db(), source, RankingOrder::ByPos, {},
                     dailyDateRules([](const QString&, const QString&) { return false; }));
}

} // namespace vemo::test

#include "import/team_import.h"

namespace vemo::test {

// A team summary at that line 1: the team with its score and three others, "Devant" ahead of
// it unless ahead gives its score.
inline TeamImportResult importTeamSummary(TempDatabase& tmp, const QByteArray& line1, qint64 score,
                                          qint64 ahead = -1) {
    static int files = 0;
    const QString path = QDir(tmp.dir()).filePath(QStringLiteral("equipes_%1.txt").arg(++files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(line1 +
               "\nteam\tteamname\tscore\twu\n0\tDefault\t99999999999\t1\n"
               "7\tDevant\t" +
               QByteArray::number(ahead >= 0 ? ahead : score + 1) + "\t10\n" +
               QByteArray::number(kUpdateTeam) + "\tNous\t" + QByteArray::number(score) +
               "\t20\n12\tDerri\xC3\xA8re\t5\t1\n");
    file.close();
    return runTeamImport(tmp.db(), path, kUpdateTeam);
}

} // namespace vemo::test
