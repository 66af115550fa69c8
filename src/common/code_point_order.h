#pragma once

#include <QStringView>

namespace vemo {

// Whether a comes before b in the order of their Unicode code points (UTF-16 units sort
// otherwise for the characters written with two units, which come after all others).
bool codePointLess(QStringView a, QStringView b);

} // namespace vemo
