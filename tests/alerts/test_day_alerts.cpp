// The alerts of the day on a generated history of six consecutive days, for several lengths
// of an idle spell.
#include "alerts/day_alerts.h"
#include "import/history_recorder.h"
#include "import/team_import.h"
#include "register/member_actions.h"
#include "store/database.h"
#include "support/history_fixture.h"
#include "support/team_files.h"
#include "support/test_db.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vemo;

namespace {

// Day t (0 to 5) of the team:
//   Actif      gains every day, crosses 1 000 000 on the last day
//   Arrêt      gains up to day 3, then none
//   Longtemps  gains on day 1 only
//   Reprise    gains up to day 2, none on days 3 and 4, gains again on day 5
//   Baisse     gains every day, then its points drop on day 5
//   Jamais     never gains
//   Parti      there up to day 4
//   Nouveau    there on day 5 only
std::vector<fixture::Listed> teamOn(int t) {
    std::vector<fixture::Listed> members;
    const auto add = [&members](const char* name, qint64 points) {
        members.push_back({QString::fromUtf8(name), points, QString::number(points)});
    };
    add("Actif", 950000 + 10000 * t);
    add("Arrêt", 500000 + 1000 * qMin(t, 3));
    add("Longtemps", t == 0 ? 400000 : 401000);
    add("Reprise", t == 5 ? 305000 : 300000 + 1000 * qMin(t, 2));
    add("Baisse", t == 5 ? 150000 : 200000 + 1000 * t);
    add("Jamais", 100000);
    if (t <= 4)
        add("Parti", 50000 + 100 * t);
    if (t == 5)
        add("Nouveau", 1000);
    return members;
}

QString kindName(AlertKind kind) {
    switch (kind) {
    case AlertKind::Idle:
        return QStringLiteral("idle");
    case AlertKind::Resumed:
        return QStringLiteral("resumed");
    case AlertKind::Milestone:
        return QStringLiteral("milestone");
    case AlertKind::New:
        return QStringLiteral("new");
    case AlertKind::Departed:
        return QStringLiteral("departed");
    case AlertKind::PointsDown:
        return QStringLiteral("down");
    case AlertKind::TeamPassed:
        return QStringLiteral("team passed");
    case AlertKind::PassedByTeam:
        return QStringLiteral("passed by team");
    }
    return QString();
}

QStringList listed(const DayAlerts& alerts) {
    QStringList list;
    for (const Alert& alert : alerts.alerts)
        list << kindName(alert.kind) + QLatin1Char(' ') + alert.plieur;
    return list;
}

} // namespace

class TestDayAlerts : public QObject {
    Q_OBJECT

private slots:
    void spellsOfEachLength_data() {
        QTest::addColumn<int>("idleDays");
        QTest::addColumn<QStringList>("expected");
        // Nouveau's 1 000 points on its first day are no milestone: nothing says when it
        // crossed it.
        const QStringList always{QStringLiteral("milestone Actif"), QStringLiteral("new Nouveau"),
                                 QStringLiteral("departed Parti"), QStringLiteral("down Baisse")};
        // One day: Arrêt's spell began the day before; Reprise resumes after one flat day.
        QTest::newRow("1 day") << 1 << QStringList{QStringLiteral("resumed Reprise")} + always;
        QTest::newRow("2 days") << 2
                                << QStringList{QStringLiteral("idle Arrêt"),
                                               QStringLiteral("resumed Reprise")} +
                                       always;
        // Reprise's spell was two days long: no resumption after three.
        QTest::newRow("3 days") << 3 << always;
        // Longtemps's spell reaches four days on the last day.
        QTest::newRow("4 days") << 4 << QStringList{QStringLiteral("idle Longtemps")} + always;
        QTest::newRow("5 days") << 5 << always;
    }

    void spellsOfEachLength() {
        QFETCH(int, idleDays);
        QFETCH(QStringList, expected);
        test::TempDatabase tmp;
        for (int t = 0; t <= 5; ++t)
            fixture::recordDay(tmp.db(), teamOn(t), t);
        const DayAlerts alerts = readDayAlerts(tmp.db(), idleDays);
        QCOMPARE(alerts.day, fixture::dayAt(5));
        QCOMPARE(listed(alerts), expected);
    }

    void theResumeSaysTheSpell_data() {
        QTest::addColumn<int>("idleDays");
        QTest::addColumn<int>("firstDay");       // the history's first day
        QTest::addColumn<int>("lastGain");       // the last day with a gain before the resume
        QTest::addColumn<QList<int>>("gapDays"); // days never imported
        QTest::addColumn<QString>("spell");
        // Gains up to day 9, none from day 10 to day 29, +92 106 on day 30: twenty days,
        // whatever the setting, the days never imported counted as the calendar counts them.
        QTest::newRow("every day") << 2 << 0 << 9 << QList<int>{} << "20 jours";
        QTest::newRow("setting 5") << 5 << 0 << 9 << QList<int>{} << "20 jours";
        QTest::newRow("days missing") << 2 << 0 << 9 << QList<int>{12, 13, 20} << "20 jours";
        // The gain's own day never imported: the history knows it from day 10 on.
        QTest::newRow("the gain's day missing") << 2 << 0 << 9 << QList<int>{9} << "19 jours";
        // The history begins in the spell: counted from its first day.
        QTest::newRow("history starts flat") << 2 << 15 << 9 << QList<int>{} << "14 jours";
        QTest::newRow("one day") << 1 << 20 << 28 << QList<int>{} << "1 jour";
    }

    void theResumeSaysTheSpell() {
        QFETCH(int, idleDays);
        QFETCH(int, firstDay);
        QFETCH(int, lastGain);
        QFETCH(QList<int>, gapDays);
        QFETCH(QString, spell);
        test::TempDatabase tmp;
        for (int t = firstDay; t <= 30; ++t) {
            if (gapDays.contains(t))
                continue;
            const qint64 points = 200000 + 1000 * qMin(t, lastGain) + (t == 30 ? 92106 : 0);
            fixture::recordDay(tmp.db(),
                               {{QStringLiteral("Reprise"), points, QString::number(points)}}, t);
        }
        const QString expected =
            QStringLiteral("Reprise après %1 sans points : Reprise (+92\u202F106 points)")
                .arg(spell);
        const QStringList lines =
            dayAlertsText(readDayAlerts(tmp.db(), idleDays)).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(expected), qPrintable(lines.join(QLatin1Char('|'))));
    }

    void aNameGivenTwiceIsOneMember_data() {
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<int>("gainsUpTo");
        QTest::addColumn<int>("unreadableDay"); // its second row's points written "n/a"
        QTest::addColumn<QStringList>("expected");
        // Its first row never moves; its second gains up to day gainsUpTo, then again on day 5.
        QTest::newRow("idle") << 4 << 2 << -1 << QStringList{QStringLiteral("idle Double")};
        QTest::newRow("resumed") << 5 << 2 << -1 << QStringList{QStringLiteral("resumed Double")};
        // Idle since day 2: a spell of three days, no alert; day 1's figure is unknown, not
        // its first row alone.
        QTest::newRow("a row not a number") << 4 << 1 << 1 << QStringList{};
    }

    void aNameGivenTwiceIsOneMember() {
        // The member's points on a day are the sum of its rows, as everywhere it is followed.
        QFETCH(int, lastDay);
        QFETCH(int, gainsUpTo);
        QFETCH(int, unreadableDay);
        QFETCH(QStringList, expected);
        test::TempDatabase tmp;
        for (int t = 0; t <= lastDay; ++t) {
            const qint64 second = t == 5 ? 9000 : 1000 + 1000 * qMin(t, gainsUpTo);
            const QString text =
                t == unreadableDay ? QStringLiteral("n/a") : QString::number(second);
            fixture::recordDay(tmp.db(),
                               {{QStringLiteral("Double"), 50000, QStringLiteral("50000")},
                                {QStringLiteral("Double"), second, text}},
                               t);
        }
        QCOMPARE(listed(readDayAlerts(tmp.db(), 2)), expected);
    }

    void aSpellAcrossARename_data() {
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<QStringList>("expected");
        // Gains under its former name up to day 1, none after the rename, then gains on day 4.
        QTest::newRow("idle") << 3 << QStringList{QStringLiteral("idle Nouveau_nom")};
        QTest::newRow("resumed") << 4 << QStringList{QStringLiteral("resumed Nouveau_nom")};
    }

    void aSpellAcrossARename() {
        // The names one register number has had are one member.
        QFETCH(int, lastDay);
        QFETCH(QStringList, expected);
        test::TempDatabase tmp;
        QCOMPARE(registerMember(tmp.db(), {12, QStringLiteral("Ancien_nom"), std::nullopt}).outcome,
                 RegistrationResult::Outcome::Registered);
        for (int t = 0; t <= 1; ++t)
            fixture::recordDay(
                tmp.db(),
                {{QStringLiteral("Ancien_nom"), 1000 + 1000 * t, QString::number(1000 + 1000 * t)}},
                t);
        QCOMPARE(renameMember(tmp.db(), 12, QStringLiteral("Nouveau_nom")).outcome,
                 RenameResult::Outcome::Renamed);
        for (int t = 2; t <= lastDay; ++t) {
            const qint64 points = t == 4 ? 3000 : 2000;
            fixture::recordDay(
                tmp.db(), {{QStringLiteral("Nouveau_nom"), points, QString::number(points)}}, t);
        }
        QCOMPARE(listed(readDayAlerts(tmp.db(), 2)), expected);
    }

    void theTeamOfTheTeamDaysWithoutASetting() {
        // The team number given at import only (--equipe), none in the settings: the team
        // passed is named all the same, on the members' day of the same morning.
        test::TempDatabase tmp;
        QTemporaryDir dir;
        for (const int d : {45, 46}) {
            const QString path = dir.filePath(QStringLiteral("equipes%1.txt").arg(d));
            QVERIFY(teamfixture::writeFile(path, teamfixture::teamFile(d)));
            const TeamImportResult result = runTeamImport(tmp.db(), path, teamfixture::kTeam);
            QVERIFY2(!result.refused, qPrintable(result.refusal));
        }
        {
            Transaction transaction(tmp.db());
            HistoryRecorder recorder(tmp.db());
            DayRow row;
            row.pos = 1;
            row.folding = 1;
            row.plieur = QStringLiteral("Seul");
            row.points = QStringLiteral("1000");
            row.wu = QStringLiteral("1");
            recorder.add(row);
            recorder.finish(QStringLiteral("16/08/2026 06:00"));
            transaction.commit();
        }
        QCOMPARE(listed(readDayAlerts(tmp.db(), 2)), QStringList{QStringLiteral("team passed ")});
    }

    void aLineBreakInANameStaysInItsAlert_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF") << QStringLiteral("Faux\nParti : Jamais")
                            << QStringLiteral("Faux⏎Parti : Jamais");
        QTest::newRow("CR LF") << QStringLiteral("Faux\r\nParti : Jamais")
                               << QStringLiteral("Faux⏎Parti : Jamais");
        QTest::newRow("CR") << QStringLiteral("Faux\rx") << QStringLiteral("Faux⏎x");
    }

    void aLineBreakInANameStaysInItsAlert() {
        // One alert a line: a name cannot make a line of its own in the file a scheduled run
        // mails. The alert keeps the exact name.
        QFETCH(QString, name);
        QFETCH(QString, shown);
        test::TempDatabase tmp;
        fixture::recordDay(tmp.db(), {{QStringLiteral("Jamais"), 10, QStringLiteral("10")}}, 0);
        fixture::recordDay(
            tmp.db(),
            {{QStringLiteral("Jamais"), 10, QStringLiteral("10")}, {name, 1, QStringLiteral("1")}},
            1);
        const DayAlerts alerts = readDayAlerts(tmp.db(), 2);
        QVERIFY(listed(alerts).contains(QStringLiteral("new ") + name));
        const QStringList lines =
            dayAlertsText(alerts).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + int(alerts.alerts.size()));
        QVERIFY2(lines.contains(QStringLiteral("Nouveau : %1").arg(shown)),
                 qPrintable(lines.join(QLatin1Char('|'))));
    }

    void tooFewDaysForASpell() {
        // Two days: nothing can have been idle for two days, and everyone else still shows.
        test::TempDatabase tmp;
        fixture::recordDay(tmp.db(), teamOn(4), 4);
        fixture::recordDay(tmp.db(), teamOn(5), 5);
        QCOMPARE(listed(readDayAlerts(tmp.db(), 2)),
                 (QStringList{QStringLiteral("milestone Actif"), QStringLiteral("new Nouveau"),
                              QStringLiteral("departed Parti"), QStringLiteral("down Baisse")}));
    }

    void theFirstDayHasNoAlert() {
        test::TempDatabase tmp;
        fixture::recordDay(tmp.db(), teamOn(0), 0);
        QVERIFY(readDayAlerts(tmp.db(), 2).alerts.empty());
        QVERIFY(readDayAlerts(tmp.db(), 2).day.isValid());
    }

    void theTextNamesEachOne() {
        test::TempDatabase tmp;
        for (int t = 0; t <= 5; ++t)
            fixture::recordDay(tmp.db(), teamOn(t), t);
        const QString text = dayAlertsText(readDayAlerts(tmp.db(), 2));
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("Alertes du 06/03/2024 : 6"));
        QVERIFY2(lines[1].startsWith(QStringLiteral("Sans points depuis 2 jours : Arrêt (")),
                 qPrintable(lines[1]));
        QVERIFY2(
            lines[2].startsWith(QStringLiteral("Reprise après 2 jours sans points : Reprise (+")),
            qPrintable(lines[2]));
        QVERIFY2(lines.last().startsWith(QStringLiteral("Points en baisse : Baisse (")),
                 qPrintable(lines.last()));
        QCOMPARE(dayAlertsText(DayAlerts{}), QStringLiteral("Alertes : l'historique est vide.\n"));
    }
};

QTEST_GUILESS_MAIN(TestDayAlerts)
#include "test_day_alerts.moc"
