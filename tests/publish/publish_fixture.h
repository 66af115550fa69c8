#pragma once

// Two history days whose names try every trick on a channel: markup (<b>), an entity already
// written (&amp;), a mention of everyone; and, on the second day, enough new members that the
// day's alerts take several messages on either service.
#include "support/history_fixture.h"

#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <vector>

namespace publish_fixture {

constexpr int kNewMembers = 150;

inline std::vector<fixture::Listed> members(bool second) {
    std::vector<fixture::Listed> listed;
    const auto add = [&listed](const QString& name, qint64 points) {
        listed.push_back(fixture::Listed{name, points, QString::number(points)});
    };
    add(QStringLiteral("Alice"), second ? 120000 : 100000);
    add(QStringLiteral("<b>Gras</b>"), second ? 100500 : 80000); // a milestone crossed
    add(QStringLiteral("&amp;co"), second ? 70000 : 60000);
    add(QStringLiteral("@everyone"), second ? 50000 : 40000);
    if (second) {
        for (int i = 1; i <= kNewMembers; ++i)
            add(QStringLiteral("Nouveau plieur n°%1").arg(i, 3, 10, QLatin1Char('0')), 1000 - i);
    }
    return listed;
}

// 8 and 9 April 2024.
inline void writeDays(vemo::Database& db) {
    fixture::recordDay(db, members(false), 38);
    fixture::recordDay(db, members(true), 39);
}

// Markdown text with its code blocks left out: what Discord reads as markup.
inline QString outsideCode(const QString& markdown) {
    QString text;
    bool inCode = false;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("```")) {
            inCode = !inCode;
            continue;
        }
        if (!inCode)
            text += line + QLatin1Char('\n');
    }
    return text;
}

inline bool writeSettingsFile(const QString& path, const QByteArray& text, mode_t mode) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(text) == text.size();
    file.close();
    return written && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace publish_fixture
