#pragma once

// The generated history of history_fixture.h written out as daily files, the way a team's
// administrator keeps them in a directory: Vemo lists in UTF-8 with their mark.
#include "support/history_fixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace fixture {

// A Vemo list of these members, dated by dateText.
inline QByteArray vemoList(const std::vector<Listed>& members, const QString& dateText) {
    QByteArray bytes = "\xEF\xBB\xBFStatistiques FOLDING@HOME de l'\xC3\xA9quipe\r\n"
                       "Rang\tNum\tNom\tPoints\tWU\r\n"
                       "-------------------------------------------\r\n";
    for (size_t i = 0; i < members.size(); ++i) {
        const int pos = int(i) + 1;
        bytes += QStringLiteral("%1\t%2\t%3\t%4\t%5\r\n")
                     .arg(pos)
                     .arg(1000 + pos)
                     .arg(members[i].name, members[i].text)
                     .arg(members[i].points / 1000)
                     .toUtf8();
    }
    bytes += "-------------------------------------------\r\n* " + dateText.toUtf8() + "\r\n";
    return bytes;
}

inline QString dateTextOf(int t, const char* time = "06:00") {
    return dayAt(t).toString(QStringLiteral("dd/MM/yyyy ")) + QLatin1String(time);
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every day of the history as a file of dir, named so that the names' order is not the
// dates' ("jour_NN.txt", NN running in another order), and 9 April twice: a wrong list at
// 05:00 named to come last, then the right one at 06:00.
inline bool writeDayFiles(const QString& dir) {
    for (int t = 0; t < kCalendarDays; ++t) {
        if (!isHistoryDay(t))
            continue;
        const QString name =
            QStringLiteral("jour_%1.txt").arg((t * 17) % kCalendarDays, 2, 10, QLatin1Char('0'));
        if (!writeBytes(QDir(dir).filePath(name), vemoList(listing(t), dateTextOf(t))))
            return false;
    }
    std::vector<Listed> wrong = listing(39);
    for (Listed& member : wrong) {
        if (member.name == QLatin1String("Alice"))
            member.text = QStringLiteral("1");
    }
    wrong.push_back(Listed{QStringLiteral("Fantôme"), 5, QStringLiteral("5")});
    return writeBytes(QDir(dir).filePath(QStringLiteral("zz_9_avril_tot.txt")),
                      vemoList(wrong, dateTextOf(39, "05:00")));
}

} // namespace fixture
