#pragma once

#include <QStringList>

class QWidget;

namespace vemo {

// The windows are designed in "MS Sans Serif" 9.75 points. Designer forms only hold whole
// point sizes, so a form writes 10 and this puts the quarter point back on every control of
// the window that uses the design font. Each such control asks for the design family first,
// then for families of about its width that Debian has, so that texts fit the designed sizes.
void applyDesignFont(QWidget* window);

// The design family and its stand-ins, in the order they are tried.
const QStringList& designFamilies();

} // namespace vemo
