#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace vemo {

// Where a window was and how big, kept between runs under its name (QSettings, in the user's
// configuration directory). A window never placed yet opens at its design size, centred on the
// screen. Either way it opens inside the screen's free area, title bar included: smaller than
// its design size on a small screen, and brought back inside when its remembered place no
// longer fits (a smaller screen since, a screen gone).
void restoreWindowPlace(QWidget* window, const QString& name);
void saveWindowPlace(const QWidget* window, const QString& name);

// A window never placed yet that has more to show than its design size (its layout's size
// hint is larger, a wide grid, a list of rows): as large as that within the free area, centred.
// A remembered place stays as the user left it. Called once the window holds its content.
void growToWhatItShows(QWidget* window, const QString& name);
// The property of a part of a window whose size hint is what it needs to show everything.
constexpr const char* kAsksForRoom = "vemo_demande_place";

// The frame a test gives every window in place of the desktop's (an empty function: the
// desktop's own, once the window is shown framed).
void setFrameMarginsSource(std::function<QMargins(const QWidget*)> frame);

// A window of fixed size (a dialog, a wait window) centred in the free area, its top-left
// corner and title bar kept inside.
void centreWindow(QWidget* window);

// The area windows must fit in: the free area of the primary screen (without the panels), or
// what setAvailableAreaSource() gives. An empty function brings back the screen's.
QRect availableArea();
void setAvailableAreaSource(std::function<QRect()> area);

// The title bar and borders a window manager puts around a window: the window's own when it
// is shown framed, else what the usual desktops draw. Once a placed window is shown and its
// real frame is known, a frame larger than the usual one (a thicker bottom border) that
// would leave the area moves or shrinks the window back inside it.
QMargins windowFrameMargins(const QWidget* window);

// The place of a window (frame excluded) that wanted is brought to: no larger than the area
// leaves once the frame is around it (nor smaller than minimum, when the area allows it), then
// moved as little as needed for the frame to be inside area.
QRect fittedPlace(const QRect& wanted, const QSize& minimum, const QRect& area,
                  const QMargins& frame);

} // namespace vemo
