#pragma once

class QWidget;

namespace vemo {

// The windows are designed in "MS Sans Serif" 9.75 points. Designer forms only hold whole
// point sizes, so a form writes 10 and this puts the quarter point back on every control of
// the window that uses the design font. Machines without "MS Sans Serif" show the closest sans
// serif of similar width instead, so that the texts fit the designed control sizes.
void applyDesignFont(QWidget* window);

} // namespace vemo
