#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vemo {

// The month's leaderboard of the month holding month, as CSV without any window. The exit
// statuses of --tableau: 0 written, 1 file refused or not written, 2 database failure, 3 the
// history holds no day of that month (the file holds the header row alone).
int runHeadlessMonth(const QString& dbPath, const QDate& month, const QString& csvPath,
                     std::optional<quint32> team);

// "AAAA-MM" as the first day of that month; invalid when the text is not such a month.
QDate monthFromText(const QString& text);

// The sub-teams of the latest day as CSV: the statuses of --tableau, 3 also when no pattern
// is set ("aucun motif de sous-équipes") or the stored one is refused.
int runHeadlessSubTeams(const QString& dbPath, const QString& csvPath);

} // namespace vemo
