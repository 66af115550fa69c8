#pragma once

#include <QString>

namespace vemo {

// Where a path really leads: every symbolic link resolved. A file that does not exist yet
// gets its directory's canonical path and its own name; the absolute path when even the
// directory is missing.
QString canonicalLocation(const QString& path);

} // namespace vemo
