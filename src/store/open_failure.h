#pragma once

#include "store/store_error.h"

#include <QString>

namespace vemo {

// The French message shown when the database cannot be opened at start-up: names the file
// and gives the engine's own number and text.
QString describeOpenFailure(const QString& path, const StoreError& error);

} // namespace vemo
