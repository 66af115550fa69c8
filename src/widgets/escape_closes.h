#pragma once

class QWidget;

namespace vemo {

// Escape closes the dialog as its close button does, except while a load or an import runs
// (the dialog may be the one that started it).
void closeOnEscape(QWidget* dialog);

} // namespace vemo
