#pragma once

#include "store/store_error.h"

#include <QString>

namespace vemo {

// The French message shown when the database cannot be opened at start-up: names the file
// and gives the engine's own number and text.
QString describeOpenFailure(const QString& path, const StoreError& error);

// The question asked when the database named at start-up does not exist yet.
QString offerToCreateText(const QString& path);
// The message when that new database could not be created.
QString describeCreateFailure(const QString& path, const StoreError& error);

} // namespace vemo
