/*
 * Turns computed alerts into the texts, filter and order of a grid, without changing the alerts or
 * keeping any state. The Column values tie the headers, the cell texts and the sort together, so
 * they must change together. A caller folds the alerts once with foldedAlertTexts(), then hands
 * the result to shownAlerts() with the same alerts whenever the filter, search or sort changes.
 * The indexes that come back lead to the alerts whose cells are then read.
 */
#include "alerts/alert_rows.h"

#include "common/french_digits.h"
#include "common/search_fold.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace vemo {

namespace alert_rows {

// One title per Column value, in the enum's order.
QStringList headers() {
    return {QStringLiteral("Genre"), QStringLiteral("Plieur ou équipe"),
            QStringLiteral("Ce qui s'est passé"), QStringLiteral("Chiffre")};
}

// A kind added to AlertKind needs an entry here to be offered by the filter, and a case in
// kindText() to have a name.
std::vector<AlertKind> kinds() {
    return {AlertKind::Idle,       AlertKind::Resumed,     AlertKind::Milestone,
            AlertKind::New,        AlertKind::Departed,    AlertKind::PointsDown,
            AlertKind::TeamPassed, AlertKind::PassedByTeam};
}

QString kindText(AlertKind kind) {
    switch (kind) {
    case AlertKind::Idle:
        return QStringLiteral("Inactif");
    case AlertKind::Resumed:
        return QStringLiteral("Reprise");
    case AlertKind::Milestone:
        return QStringLiteral("Jalon");
    case AlertKind::New:
        return QStringLiteral("Nouveau");
    case AlertKind::Departed:
        return QStringLiteral("Départ");
    case AlertKind::PointsDown:
        return QStringLiteral("Points en baisse");
    case AlertKind::TeamPassed:
        return QStringLiteral("Équipe dépassée");
    case AlertKind::PassedByTeam:
        return QStringLiteral("Dépassée par");
    }
    return QString();
}

QString subjectText(const Alert& alert) {
    if (!alert.plieur.isEmpty() || alert.team == 0)
        return alert.plieur;
    if (alert.teamName.isEmpty())
        return QStringLiteral("n° %1").arg(alert.team);
    // Both values go in one arg() call, so a team name that itself contains "%2" is left as it is;
    // chained calls would put the number inside the name.
    return QStringLiteral("%1 (n° %2)").arg(alert.teamName, QString::number(alert.team));
}

QString cellText(const Alert& alert, int column) {
    if (column == Figure)
        return alert.figure ? frenchDigits(*alert.figure) : QString();
    return exactCellText(alert, column);
}

QString exactCellText(const Alert& alert, int column) {
    switch (column) {
    case Kind:
        return kindText(alert.kind);
    case Subject:
        return subjectText(alert);
    case What:
        return alert.text;
    case Figure:
        // Tests whether a figure is present, not its value: a figure of 0 shows "0", a missing one
        // an empty cell.
        return alert.figure ? QString::number(*alert.figure) : QString();
    }
    return QString();
}

// Entry i belongs to alerts[i]; shownAlerts() relies on that match.
std::vector<QString> foldedAlertTexts(const std::vector<Alert>& alerts) {
    std::vector<QString> folded;
    folded.reserve(alerts.size());
    for (const Alert& alert : alerts)
        folded.push_back(searchFold(subjectText(alert) + QLatin1Char('\n') + alert.text));
    return folded;
}

namespace {

// Whether alert a comes before alert b in the column's ascending order (ties: computed order).
// Names in French order whatever the system's locale: "Émile" beside "Emile", not after "Z".
bool before(const Alert& a, const Alert& b, int column, const QCollator& french) {
    switch (column) {
    case Kind:
        // Follows the enum's values, not the alphabetical order of the French names.
        return int(a.kind) < int(b.kind);
    case Subject:
        return french.compare(subjectText(a), subjectText(b)) < 0;
    case What:
        return french.compare(a.text, b.text) < 0;
    case Figure:
        // False both ways when a figure is missing, so two alerts without figures count as tied.
        return a.figure && b.figure && *a.figure < *b.figure;
    }
    return false;
}

} // namespace

std::vector<int> shownAlerts(const std::vector<Alert>& alerts,
                             const std::vector<QString>& foldedTexts, std::optional<AlertKind> kind,
                             const QString& foldedSearch, int column, Qt::SortOrder order) {
    std::vector<int> shown;
    for (size_t i = 0; i < alerts.size(); ++i) {
        if (kind && alerts[i].kind != *kind)
            continue;
        // During a search, an alert that has no folded text is left out rather than read past the
        // end of the vector.
        if (!foldedSearch.isEmpty() &&
            (i >= foldedTexts.size() || !foldedTexts[i].contains(foldedSearch)))
            continue;
        shown.push_back(int(i));
    }
    if (column < 0 || column >= Count)
        return shown;
    const QCollator french{QLocale(QLocale::French, QLocale::France)};
    // Stable, so tied alerts keep the order they were computed in.
    std::stable_sort(shown.begin(), shown.end(), [&](int ia, int ib) {
        const Alert& a = alerts[size_t(ia)];
        const Alert& b = alerts[size_t(ib)];
        // No figure goes last, whatever the order.
        if (column == Figure && a.figure.has_value() != b.figure.has_value())
            return a.figure.has_value();
        // Descending swaps the arguments instead of negating the result: a negation would make
        // ties true both ways, which a sort comparison must not do. Figures 5, none, 9 give 5, 9,
        // none ascending and 9, 5, none descending.
        return order == Qt::AscendingOrder ? before(a, b, column, french)
                                           : before(b, a, column, french);
    });
    return shown;
}

} // namespace alert_rows

} // namespace vemo
