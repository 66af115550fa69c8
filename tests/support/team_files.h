#pragma once

// A generated team history: team summaries of 300 teams (and team 0) over calendar days from
// 1 July 2026 (day 0), days 3, 4, 10, 11, 12, 20 and 37 never imported, so that with day 44
// (14 August) the latest, day1 is day 43, day7 day 36 (day 37 is missing: 8 days between)
// and day30 day 14. The team followed is 150. Every team i scores (400 − i) × 100 000 +
// 10 000 a day, except:
//   150  the team, +30 000 a day: it passes the crowd ahead of it, one team every five days
//   160  +60 000 a day from 24 000 000: it passes the team on day 33
//   300  +40 000 a day from 24 540 000: just behind the team on the latest day, closing in
//   280  +300 000 a day from 12 000 000: too far behind to be kept on day 0, kept on the last
//   201  the same score as 200 every day (a tie: one rank, number order)
// On the latest day, 138 and 160 tie. Names: 150 "jan_from_<LF>jan from md" (two physical
// lines), 151 "discworld<LF>", 152 "772", 141 "<TAB>Greater Hartford Academy", 138 "=SUM(A1)"
// (a formula).
// Each file also holds one line that no record completes.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace teamfixture {

constexpr quint32 kTeam = 150;
constexpr int kLastDay = 44;

inline QDate dayAt(int d) {
    return QDate(2026, 7, 1).addDays(d);
}
inline bool isTeamDay(int d) {
    return d != 3 && d != 4 && d != 10 && d != 11 && d != 12 && d != 20 && d != 37;
}

inline qint64 scoreOf(quint32 team, int d) {
    switch (team) {
    case 150:
        return 25000000 + 30000LL * d;
    case 160:
        return 24000000 + 60000LL * d;
    case 300:
        return 24540000 + 40000LL * d;
    case 280:
        return 12000000 + 300000LL * d;
    case 201:
        return scoreOf(200, d);
    default:
        return (400 - qint64(team)) * 100000 + 10000LL * d;
    }
}

inline QByteArray nameOf(quint32 team) {
    switch (team) {
    case 150:
        return "jan_from_\njan from md";
    case 151:
        return "discworld\n";
    case 152:
        return "772";
    case 141:
        return "\tGreater Hartford Academy";
    case 138:
        return "=SUM(A1)";
    default:
        return "Team " + QByteArray::number(team);
    }
}

// Line 1 of a summary for the day, at 10:20:01 GMT.
inline QByteArray stampOf(const QDate& day) {
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QByteArray(weekdays[day.dayOfWeek() - 1]) + ' ' + months[day.month() - 1] + ' ' +
           QByteArray::number(day.day()).rightJustified(2, ' ') + " 10:20:01 GMT " +
           QByteArray::number(day.year());
}

// The whole team summary of day d; the teams in a scrambled order, as the file does not sort.
inline QByteArray teamFile(int d) {
    QByteArray text = stampOf(dayAt(d)) + "\nteam\tteamname\tscore\twu\n";
    text += "0\tDefault (No team specified)\t8213749748944\t364747804\n";
    for (quint32 k = 0; k < 300; ++k) {
        const quint32 team = (k * 7) % 300 + 1;
        text += QByteArray::number(team) + '\t' + nameOf(team) + '\t' +
                QByteArray::number(scoreOf(team, d)) + '\t' + QByteArray::number(team + d) + '\n';
        if (k == 17)
            text += "not a record\n";
    }
    return text;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace teamfixture
