#include "commands/headless_updates.h"
#include "support/update_files.h"

#include <QtTest>
#include <ctime>

using namespace vemo;

namespace {

const QDateTime kStart(QDate(2026, 12, 20), QTime(21, 0), Qt::UTC);

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kHeader = "\xEF\xBB\xBFRelev\xC3\xA9;Points de l'\xC3\xA9quipe;Gain;"
                           "Membres ayant gagn\xC3\xA9;Rang de l'\xC3\xA9quipe\r\n";

// Five hours from 21:00 UTC on 20 December (22:00 in Paris, the day changing at 23:00 UTC),
// the update of 23:00 missing; the team file of 22:00 and 01:00 a minute before the members'.
// Alice gains every hour, Bruno at 22:00 only, Chloé joins at 01:00. The team file counts a
// little more than the members (a member's points come in between the two files).
void writeUpdates(test::TempDatabase& tmp) {
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = %1").arg(test::kUpdateTeam));
    const qint64 alice[] = {1000, 1100, 0, 1300, 1400};
    for (int h = 0; h < 5; ++h) {
        if (h == 2)
            continue;
        const QDateTime at = kStart.addSecs(3600 * h);
        std::vector<test::Hourly> members{{"Alice", alice[h], 10 + h},
                                          {"Bruno", h >= 1 ? 600 : 500, 5}};
        if (h == 4)
            members.push_back({"Chloé", 50, 1});
        if (h == 1 || h == 4)
            QVERIFY(!test::importTeamSummary(tmp, test::summaryLine1(at.addSecs(-60)),
                                             h == 1 ? 1710 : 2060)
                         .refused);
        QCOMPARE(test::importSummary(tmp, test::summaryLine1(at), members).dateRefusal,
                 DateRefusal::None);
    }
}

} // namespace

class TestHeadlessUpdates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exactBytes_data();
    void exactBytes();
    void noUpdate();
};

void TestHeadlessUpdates::initTestCase() {
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestHeadlessUpdates::exactBytes_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("48 hours") << kDefaultUpdateHours
                              << kHeader + "20/12/2026 22:00;1500;;;\r\n"
                                           "20/12/2026 23:00;1710;210;2;2\r\n"
                                           "21/12/2026 01:00;1900;190;1;\r\n"
                                           "21/12/2026 02:00;2060;160;2;2\r\n";
    // The updates less than 3 hours older than the latest: 00:00 is missing, so two.
    QTest::newRow("3 hours") << 3
                             << kHeader + "21/12/2026 01:00;1900;;;\r\n"
                                          "21/12/2026 02:00;2060;160;2;2\r\n";
}

void TestHeadlessUpdates::exactBytes() {
    QFETCH(int, hours);
    test::TempDatabase tmp;
    writeUpdates(tmp);
    const QString csv = QDir(tmp.dir()).filePath(QStringLiteral("releves.csv"));
    tmp.close();
    QCOMPARE(runHeadlessUpdates(tmp.path(), csv, hours), 0);
    QTEST(readAll(csv), "csv");
}

void TestHeadlessUpdates::noUpdate() {
    test::TempDatabase tmp;
    const QString csv = QDir(tmp.dir()).filePath(QStringLiteral("releves.csv"));
    tmp.close();
    QCOMPARE(runHeadlessUpdates(tmp.path(), csv, kDefaultUpdateHours), 3);
    QCOMPARE(readAll(csv), kHeader);
}

QTEST_GUILESS_MAIN(TestHeadlessUpdates)
#include "test_headless_updates.moc"
