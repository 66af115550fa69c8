#pragma once

#include <QString>

class QWidget;

namespace vemo {

// Where a window was and how big, kept between runs under its name (QSettings, in the user's
// configuration folder). A window never placed yet opens at its design size, centred on the
// screen.
void restoreWindowPlace(QWidget* window, const QString& name);
void saveWindowPlace(const QWidget* window, const QString& name);

} // namespace vemo
