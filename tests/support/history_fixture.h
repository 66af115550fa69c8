#pragma once

// A generated history of forty calendar days, 1 March to 9 April 2024, with five days never
// imported (10, 11 and 20 March, 2 and 5 April), so that the latest day is 9 April, day1 8 April,
// day7 1 April (2 April is missing) and day30 9 March (10 and 11 March are missing). Its members:
//   Alice   every day, +10 000 a day           Bob     every day, never gaining
//   Chloé   joins on 15 March, +30 000 a day   Dédé    every day up to 8 April, then gone
//   Éric    until 13 March, back on 4 April    Fanny   every day, her points drop on 9 April
//   alice   only on 9 April (not Alice)        Marc    reaches 2 000 000 on 9 April
//   Twin    every day, listed twice on 9 April Broken  points "n/a" on 1 April
// Points are written with every kind of digit grouping; the days are written out of date
// order, and 9 April twice (first with a wrong list).
#include "import/history_recorder.h"
#include "store/database.h"
#include "store/rankings_store.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace fixture {

constexpr int kCalendarDays = 40;

inline QDate dayAt(int t) {
    return QDate(2024, 3, 1).addDays(t);
}
inline bool isHistoryDay(int t) {
    return t != 9 && t != 10 && t != 19 && t != 32 && t != 35;
}

struct Listed {
    QString name;
    qint64 points; // orders the list
    QString text;  // as the listing writes the points
};

// Digits in threes with the given separator.
inline QString grouped(qint64 value, QChar separator) {
    QString digits = QString::number(value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator);
    return digits;
}

// The day's list, in position order.
inline std::vector<Listed> listing(int t) {
    std::vector<Listed> members;
    const auto add = [&members](const char* name, qint64 points, QChar separator = QChar()) {
        members.push_back(
            Listed{QString::fromUtf8(name), points,
                   separator.isNull() ? QString::number(points) : grouped(points, separator)});
    };
    add("Alice", 1000000 + 10000 * t, u' ');
    add("Bob", 500000, u'.');
    if (t >= 14)
        add("Chloé", 100 + 30000 * (t - 14), QChar(0x202F));
    if (t <= 38)
        add("Dédé", 300000 + 1000 * t);
    if (t <= 12 || t >= 34)
        add("Éric", 200000 + 5000 * t, QChar(0x00A0));
    add("Fanny", t < 39 ? 800000 + 1000 * t : 790000, u',');
    if (t == 39)
        add("alice", 1500);
    add("Marc", 1805000 + 5000 * t, u'.');
    add("Twin", 50000 + 100 * t, u' ');
    if (t == 39)
        add("Twin", 1000);
    add("Broken", 600000 + 2000 * t);
    if (t == 31)
        members.back().text = QStringLiteral("n/a");
    std::stable_sort(members.begin(), members.end(),
                     [](const Listed& a, const Listed& b) { return a.points > b.points; });
    return members;
}

inline void recordDay(vemo::Database& db, const std::vector<Listed>& members, int t) {
    vemo::Transaction transaction(db);
    vemo::HistoryRecorder recorder(db);
    for (size_t i = 0; i < members.size(); ++i) {
        vemo::DayRow row;
        row.pos = qint32(i) + 1;
        row.folding = 1000 + row.pos;
        row.plieur = members[i].name;
        row.points = members[i].text;
        row.wu = QString::number(members[i].points / 1000);
        recorder.add(row);
    }
    recorder.finish(dayAt(t).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 06:00"));
    transaction.commit();
}

inline void writeHistory(vemo::Database& db) {
    // A wrong list for 9 April first: a name of its own, Alice's points mistyped.
    std::vector<Listed> wrong = listing(39);
    for (Listed& member : wrong) {
        if (member.name == QLatin1String("Alice"))
            member.text = QStringLiteral("1");
    }
    wrong.push_back(Listed{QStringLiteral("Fantôme"), 5, QStringLiteral("5")});
    recordDay(db, wrong, 39);
    for (int k = 0; k < kCalendarDays; ++k) {
        const int t = (k * 17) % kCalendarDays; // every day once, out of date order
        if (isHistoryDay(t))
            recordDay(db, listing(t), t);
    }

    // Today's ranking, for the register numbers.
    vemo::Transaction transaction(db);
    vemo::TodayRankingWriter today(db);
    today.add(1, QStringLiteral("Alice"), 1, QStringLiteral("1"), QString(), QStringLiteral("12"));
    today.add(2, QStringLiteral("alice"), 2, QStringLiteral("1"), QString(), QStringLiteral("???"));
    today.add(3, QStringLiteral("Twin"), 3, QStringLiteral("1"), QString(), QStringLiteral("7"));
    today.add(4, QStringLiteral("Twin"), 4, QStringLiteral("1"), QString(), QStringLiteral("8"));
    today.finish();
    transaction.commit();
}

} // namespace fixture
