#pragma once

#include "common/safe_file_write.h"

#include <QString>
#include <vector>

namespace vemo {

// The files that the engine and the lock keep for this database: the database itself, its
// journal, its WAL and shared memory, its lock file, by the path given and by the path it
// leads to. Nothing the program writes may take the place of one of them.
std::vector<ProtectedFile> databaseFiles(const QString& databasePath);

} // namespace vemo
