// What the pictures show and how they are drawn: the chart's days, the banner's texts with and
// without the team's rank among teams, the colours read from --couleurs, and images that are
// the right size and drawn on.
#include "report/painting/picture_render.h"
#include "report/report_pictures.h"

#include <QSet>
#include <QtTest>

using namespace vemo;

namespace {

// The report is filled by hand, so its figures need not agree: teamPoints is 123,456,789 while the
// last team day stands at 2,560,000. What the tests count on is the days: 39 entries from 1 March
// to 9 April, of which 38 carry a gain. The day after the gap has one too, so the gap costs a
// chart a single bar.
DayReport sampleReport() {
    DayReport report;
    report.day = QDate(2024, 4, 9);
    report.previousDay = QDate(2024, 4, 8);
    report.team.number = 51234;
    report.teamPoints = 123456789;
    report.pointsGained = 45100;
    report.teamPpd7d = 42957;
    for (int t = 0; t < 40; ++t) {
        if (t == 20)
            continue; // a day never imported
        report.teamDays.push_back(TeamDay{QDate(2024, 3, 1).addDays(t), 1000000 + 40000 * t,
                                          t == 0 ? std::nullopt : std::optional<qint64>(40000)});
    }
    return report;
}

// Reads every second pixel of every second row, so the result is a lower bound. An image filled
// with one colour gives 1.
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

class TestReportPictures : public QObject {
    Q_OBJECT
private slots:
    void chartDays_data();
    void chartDays();
    void bannerTexts();
    void colours_data();
    void colours();
    void drawn();
    void largeTeamBanner();
    void yearsOfDays();
};

void TestReportPictures::chartDays_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("bars");
    // The span counts both ends: 30 days up to 9 April start 29 days earlier, on 11 March.
    QTest::newRow("30 days") << 30 << QDate(2024, 3, 11) << 29; // 21 March missing
    QTest::newRow("7 days") << 7 << QDate(2024, 4, 3) << 7;
    QTest::newRow("1 day") << 1 << QDate(2024, 4, 9) << 1;
    // The first day follows the span asked for, even where the history has nothing: 399 days
    // before 9 April 2024, across a 29 February, is 7 March 2023.
    QTest::newRow("more than the history") << 400 << QDate(2023, 3, 7) << 38; // no gain on day 1
}

void TestReportPictures::chartDays() {
    QFETCH(int, days);
    QFETCH(QDate, first);
    QFETCH(int, bars);
    const ChartPicture chart = chartPicture(sampleReport(), days);
    QCOMPARE(chart.first, first);
    QCOMPARE(chart.last, QDate(2024, 4, 9));
    QCOMPARE(int(chart.days.size()), bars);
    QCOMPARE(QSize(chart.width, chart.height), QSize(1200, 600));
    QCOMPARE(chart.title, QStringLiteral("Équipe n° 51234 — points gagnés par jour"));
}

void TestReportPictures::bannerTexts() {
    DayReport report = sampleReport();
    BannerPicture banner = bannerPicture(report, BannerColours{});
    QCOMPARE(banner.name, QStringLiteral("Équipe n° 51234"));
    QCOMPARE(banner.rankText(), QString());
    QCOMPARE(banner.figuresText(),
             QStringLiteral("123\u202F456\u202F789 points (total des membres) · 24 h : "
                            "+45\u202F100 · PPD 7 j : 42\u202F957"));
    // With the team summary of the day: the rank, and its points and PPD over the members'.
    report.team.name = QStringLiteral("Les Plieurs");
    report.team.standing = ReportTeamStanding{1234, 130000000, 3, -2, 50000, {}, {}};
    banner = bannerPicture(report, BannerColours{});
    QCOMPARE(banner.name, QStringLiteral("Les Plieurs"));
    QCOMPARE(banner.rankText(), QStringLiteral("Rang 1\u202F234"));
    QCOMPARE(banner.figuresText(), QStringLiteral("130\u202F000\u202F000 points · 24 h : "
                                                  "+45\u202F100 · PPD 7 j : 50\u202F000"));
    // A history of one day: no 24-hour figure.
    report.previousDay.reset();
    report.teamPpd7d.reset();
    report.team.standing.reset();
    QCOMPARE(bannerPicture(report, BannerColours{}).figuresText(),
             QStringLiteral("123\u202F456\u202F789 points (total des membres)"));
    // One point is one point.
    report.teamPoints = 1;
    QCOMPARE(bannerPicture(report, BannerColours{}).figuresText(),
             QStringLiteral("1 point (total des membres)"));
}

void TestReportPictures::colours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("background");
    QTest::addColumn<quint32>("accent");
    QTest::newRow("with #") << "#102030,#FFFFFF,#e00000" << true << 0x102030u << 0xe00000u;
    QTest::newRow("without #") << "000000,ffffff,00ff00" << true << 0u << 0x00ff00u;
    QTest::newRow("blanks") << " 000000 , ffffff , 00ff00 " << true << 0u << 0x00ff00u;
    // The refused rows carry zeros only to fill the columns; colours() does not read them.
    QTest::newRow("two") << "000000,ffffff" << false << 0u << 0u;
    QTest::newRow("four") << "000000,ffffff,00ff00,111111" << false << 0u << 0u;
    QTest::newRow("short") << "#000,#fff,#0f0" << false << 0u << 0u;
    QTest::newRow("not hex") << "00000g,ffffff,00ff00" << false << 0u << 0u;
    QTest::newRow("a name") << "noir,blanc,vert" << false << 0u << 0u;
    QTest::newRow("empty") << "" << false << 0u << 0u;
}

void TestReportPictures::colours() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, background);
    QFETCH(quint32, accent);
    const std::optional<BannerColours> colours = parseBannerColours(text);
    QCOMPARE(colours.has_value(), valid);
    // A refused text leaves the optional empty, so it is read only here.
    if (valid) {
        QCOMPARE(colours->background, background);
        QCOMPARE(colours->accent, accent);
    }
}

void TestReportPictures::drawn() {
    DayReport report = sampleReport();
    report.team.standing = ReportTeamStanding{1234, 130000000, 3, -2, 50000, {}, {}};
    const QImage banner =
        drawBanner(bannerPicture(report, BannerColours{0x000000, 0xffffff, 0xff0000}));
    QCOMPARE(banner.size(), QSize(468, 60));
    QCOMPARE(QColor(banner.pixel(2, 30)), QColor(Qt::red));
    QVERIFY(colourCount(banner) > 4);
    // The rank, in the accent's colour, at the right.
    bool accentAtRight = false;
    for (int x = 380; x < 460 && !accentAtRight; ++x) {
        for (int y = 6; y < 30 && !accentAtRight; ++y)
            accentAtRight =
                QColor(banner.pixel(x, y)).red() > 200 && QColor(banner.pixel(x, y)).green() < 60;
    }
    QVERIFY(accentAtRight);

    const QImage chart = drawChart(chartPicture(report, 30));
    QCOMPARE(chart.size(), QSize(1200, 600));
    QVERIFY(colourCount(chart) > 4);
    // The bars in green over the middle of the plot.
    QCOMPARE(QColor(chart.pixel(600, 500)).green() > QColor(chart.pixel(600, 500)).red(), true);
    QVERIFY(!chartPng(chartPicture(report, 30)).isEmpty());
    QVERIFY(bannerPng(bannerPicture(report, BannerColours{})).startsWith("\x89PNG"));
}

void TestReportPictures::largeTeamBanner() {
    // A large team's figures, its members' total: all of them drawn, none cut off.
    DayReport report = sampleReport();
    report.teamPoints = 37208110146;
    report.pointsGained = 44879107;
    report.teamPpd7d = 6443210;
    const QImage banner = drawBanner(bannerPicture(report, BannerColours{}));
    if (qEnvironmentVariableIsSet("VEMO_BANNER_PNG"))
        banner.save(qEnvironmentVariable("VEMO_BANNER_PNG"));
    // Text drawn up to near the right edge, none in the last margin.
    int rightmost = 0;
    for (int y = 32; y < 54; ++y) {
        for (int x = 0; x < banner.width(); ++x) {
            if (QColor(banner.pixel(x, y)).lightness() > 128)
                rightmost = std::max(rightmost, x);
        }
    }
    QVERIFY2(rightmost < BannerPicture::kWidth - 12, qPrintable(QString::number(rightmost)));
    QVERIFY(rightmost > BannerPicture::kWidth / 2);
}

void TestReportPictures::yearsOfDays() {
    // Over ten years, the forty days of gains still show as bars of their colour, and the
    // dates say their year.
    const ChartPicture chart = chartPicture(sampleReport(), 3650);
    // At 1,200 pixels for 3,650 days, a day is about a third of a pixel wide, and the whole
    // history about 13 pixels.
    const QImage image = drawChart(chart);
    int green = 0;
    // The match is exact, so a bar faded into the background by smoothing does not count: at least
    // one pixel of the row must have the full colour.
    for (int x = 0; x < image.width(); ++x)
        green += QColor(image.pixel(x, 400)) == QColor(0x2e, 0x7d, 0x32) ? 1 : 0;
    QVERIFY2(green > 0, "no bar shows");
    QCOMPARE(chartDateFormat(chart), QStringLiteral("MM/yyyy"));
    // The format turns between 365 and 366 days. The report is the same in each call, so the span
    // asked for decides, not the forty days that have data.
    QCOMPARE(chartDateFormat(chartPicture(sampleReport(), 366)), QStringLiteral("MM/yyyy"));
    QCOMPARE(chartDateFormat(chartPicture(sampleReport(), 365)), QStringLiteral("dd/MM"));
    QCOMPARE(chartDateFormat(chartPicture(sampleReport(), 30)), QStringLiteral("dd/MM"));
}

// Drawing text needs a QGuiApplication for its fonts, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestReportPictures)
#include "test_report_pictures.moc"
