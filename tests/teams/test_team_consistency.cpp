// The check made after each import: when the team file and the members' file of one hour are
// both in the base, members adding up to more points than their team is a file misread.
#include "formats/vemo_list_source.h"
#include "import/import_run.h"
#include "import/team_import.h"
#include "store/database.h"
#include "store/team_store.h"
#include "support/test_db.h"
#include "teams/team_figures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray vemoList(const QList<QPair<QByteArray, int>>& members, const QString& dateText) {
    const QByteArray rule(43, '-');
    QByteArray bytes = "\xEF\xBB\xBFStatistiques FOLDING@HOME de l'\xC3\xA9quipe\r\n"
                       "Rang\tNum\tNom\tPoints\tWU\r\n" +
                       rule + "\r\n";
    int pos = 0;
    for (const auto& [name, points] : members) {
        ++pos;
        bytes += QByteArray::number(pos) + '\t' + QByteArray::number(1000 + pos) + '\t' + name +
                 '\t' + QByteArray::number(points) + "\t1\r\n";
    }
    return bytes + rule + "\r\n* " + dateText.toUtf8() + "\r\n";
}

} // namespace

class TestTeamConsistency : public QObject {
    Q_OBJECT
private slots:
    void membersBeyondTheirTeam_data();
    void membersBeyondTheirTeam();
};

void TestTeamConsistency::membersBeyondTheirTeam_data() {
    QTest::addColumn<bool>("sameHour");
    QTest::addColumn<int>("second"); // the second member's points; the team has 1 000
    QTest::addColumn<QString>("warning");
    // One team day, no PPD: over the team by more than 1 000 points only.
    QTest::newRow("more than the team by 1 001, same hour")
        << true << 1501
        << "Les plieurs de l'équipe totalisent 2\u202F001 points le 01/08/2026, 1\u202F001 points "
           "de plus que les 1\u202F000 points que le résumé des équipes donne à l'équipe : l'un "
           "des deux fichiers a peut-être été mal lu.";
    QTest::newRow("more by 1 000") << true << 1500 << "";
    QTest::newRow("more by 1, the minute between the files") << true << 501 << "";
    QTest::newRow("as much as the team") << true << 500 << "";
    QTest::newRow("more, but another hour") << false << 1600 << "";
}

void TestTeamConsistency::membersBeyondTheirTeam() {
    QFETCH(bool, sameHour);
    QFETCH(int, second);
    QFETCH(QString, warning);
    test::TempDatabase tmp;
    QVERIFY(teamConsistencyWarning(tmp.db()).isEmpty()); // no team day yet
    QTemporaryDir dir;
    const QString teams = dir.filePath(QStringLiteral("daily_team_summary.txt"));
    QVERIFY(writeFile(teams, "Sat Aug  1 10:20:00 GMT 2026\nteam\tteamname\tscore\twu\n"
                             "7\tSeven\t1000\t5\n8\tEight\t900\t5\n"));
    QVERIFY(!runTeamImport(tmp.db(), teams, 7u).refused);
    const std::optional<StoredTeamDay> latest = readLatestTeamDay(tmp.db());
    QVERIFY(latest);
    // The members' listing of that hour, or of the hour after.
    QString date = latest->head.dateText.left(13) + QStringLiteral(":00");
    if (!sameHour)
        date = QDateTime::fromString(date, QStringLiteral("dd/MM/yyyy HH:mm"))
                   .addSecs(3600)
                   .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    const QString list = dir.filePath(QStringLiteral("jour.txt"));
    QVERIFY(writeFile(list, vemoList({{"Ann", 500}, {"Bob", second}}, date)));
    VemoListSource source(list);
    QVERIFY(!runImport(tmp.db(), source, RankingOrder::ByPos).refused);

    QCOMPARE(teamConsistencyWarning(tmp.db()), warning);
}

QTEST_MAIN(TestTeamConsistency)
#include "test_team_consistency.moc"
