#pragma once

#include "alerts/day_alerts.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

namespace vemo {

// The day's alerts as the alerts window lists them: one row per alert, read from the alert's
// fields, never from its sentence (which may change wording).
namespace alert_rows {

enum Column : int { Kind, Subject, What, Figure, Count };

QStringList headers();
// The kinds in the order the filter offers them, and each one's name ("Inactif", "Jalon"...).
std::vector<AlertKind> kinds();
QString kindText(AlertKind kind);
// The member, or the team with its number ("Les Plieurs (n° 37726)", "n° 37726").
QString subjectText(const Alert& alert);
// A cell as the grid shows it (the figure in threes, French digits), or as the clipboard
// takes it (exact: the figure in plain digits).
QString cellText(const Alert& alert, int column);
QString exactCellText(const Alert& alert, int column);

// The alerts (indexes into alerts) the kind filter and the search keep, in the order asked:
// column -1 the order they were computed in; a figure missing last whatever the order. The
// search (searchFold() of what was typed) is looked for in the member or team and the sentence.
std::vector<int> shownAlerts(const std::vector<Alert>& alerts,
                             const std::vector<QString>& foldedTexts, std::optional<AlertKind> kind,
                             const QString& foldedSearch, int column, Qt::SortOrder order);
// What the search compares for each alert, folded once per reading.
std::vector<QString> foldedAlertTexts(const std::vector<Alert>& alerts);

} // namespace alert_rows

} // namespace vemo
