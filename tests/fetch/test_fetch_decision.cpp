// The one decision of the window and of the headless download: a file brought by the download,
// against today's listing and the team days held, is imported or is nothing new, and its mark
// is kept only when the base holds that file's day.
#include "fetch/fetch_decision.h"

#include <QTest>

using namespace vemo;

// Needed for QtTest to carry the enums as table columns and for QFETCH to read them back. The
// macro has to stand outside any class or function.
Q_DECLARE_METATYPE(vemo::DownloadOutcome)
Q_DECLARE_METATYPE(vemo::SummaryKind)

class TestFetchDecision : public QObject {
    Q_OBJECT

private slots:
    void decision_data() {
        QTest::addColumn<DownloadOutcome>("outcome");
        QTest::addColumn<SummaryKind>("kind");
        QTest::addColumn<QString>("listing");
        // The date of the listing the base already has; empty when it has none.
        QTest::addColumn<QString>("today");
        QTest::addColumn<bool>("teamDayHeld");
        QTest::addColumn<bool>("imports");
        QTest::addColumn<bool>("markIfImported"); // the mark written once the import commits
        QTest::addColumn<bool>("markIfNot");      // the mark written when it does not
        QTest::addColumn<QString>("why");

        // day1 is the earlier of the two. Which one is the listing and which is today's makes a
        // row newer, equal or older.
        const QString day1 = QStringLiteral("01/04/2024 14:00");
        const QString day2 = QStringLiteral("02/04/2024 14:00");
        const auto users = SummaryKind::Users;
        const auto teams = SummaryKind::Teams;
        const auto fetched = DownloadOutcome::Fetched;
        // The server sent no new file, so there is no listing date, and no mark is written
        // whatever the kind.
        QTest::newRow("unchanged user file")
            << DownloadOutcome::NotModified << users << QString() << day1 << false << false << false
            << false << QStringLiteral("fichier inchangé");
        QTest::newRow("unchanged team file")
            << DownloadOutcome::NotModified << teams << QString() << day1 << false << false << false
            << false << QStringLiteral("fichier inchangé");
        QTest::newRow("a newer listing")
            << fetched << users << day2 << day1 << false << true << true << false << QString();
        QTest::newRow("a first listing, the base empty")
            << fetched << users << day1 << QString() << false << true << true << false << QString();
        // Nothing is imported, yet the mark is kept: the base already holds this very day.
        QTest::newRow("today's listing again")
            << fetched << users << day1 << day1 << false << false << true << true
            << QStringLiteral("déjà celui du jour");
        // Here the mark is dropped, since the base was not shown to hold that older day.
        QTest::newRow("an older listing (a stale mirror)")
            << fetched << users << day1 << day2 << false << false << false << false
            << QStringLiteral("plus ancien que celui du jour (02/04/2024 14:00)");
        QTest::newRow("a team day not held")
            << fetched << teams << day2 << day1 << false << true << true << false << QString();
        // For a team file the date of today's listing does not decide: only teamDayHeld does. The
        // same dates that refuse a user file above let this one in.
        QTest::newRow("an older team day not held")
            << fetched << teams << day1 << day2 << false << true << true << false << QString();
        QTest::newRow("a team day held")
            << fetched << teams << day1 << day2 << true << false << true << true
            << QStringLiteral("résumé des équipes du 01/04/2024 14:00 est déjà importé");
    }

    void decision() {
        QFETCH(DownloadOutcome, outcome);
        QFETCH(SummaryKind, kind);
        QFETCH(QString, listing);
        QFETCH(QString, today);
        QFETCH(bool, teamDayHeld);
        QFETCH(bool, imports);
        QFETCH(bool, markIfImported);
        QFETCH(bool, markIfNot);
        QFETCH(QString, why);
        FetchedFile file;
        file.outcome = outcome;
        file.kind = kind;
        file.listingDate = listing;
        file.todayDate = today;
        file.teamDayHeld = teamDayHeld;
        // The decision is taken from these five values alone, without network or base.
        const FetchDecision decision = decideFetchedFile(file);
        QCOMPARE(decision.verdict == FetchVerdict::Import, imports);
        // An import may still commit or be refused, so keepsMark() is asked for both endings. No
        // reason is given when the file is to be imported.
        if (imports) {
            QVERIFY(decision.why.isEmpty());
            QCOMPARE(keepsMark(decision, true), markIfImported);
            QCOMPARE(keepsMark(decision, false), markIfNot); // a refused import: fetched again
        } else {
            // Only a part of the sentence is compared. As no import follows, keepsMark() is asked
            // with false alone and markIfImported is not read.
            QVERIFY2(decision.why.contains(why), qPrintable(decision.why));
            QCOMPARE(keepsMark(decision, false), markIfNot);
        }
    }
};

QTEST_GUILESS_MAIN(TestFetchDecision)
#include "test_fetch_decision.moc"
