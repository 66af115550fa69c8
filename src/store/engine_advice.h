#pragma once

#include "store/store_error.h"

#include <QString>

namespace vemo {

// What an engine error means for the user, in French, for the errors a person can do something
// about (a protected file, a busy or full disk, a damaged file); empty for the others.
QString engineAdvice(int code);

// "Erreur 8 : attempt to write a readonly database" followed, on a line of its own, by what
// it means when engineAdvice() knows.
QString describeWithAdvice(const StoreError& error);

} // namespace vemo
