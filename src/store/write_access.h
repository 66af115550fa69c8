#pragma once

#include <QString>

namespace vemo {

// Why this user cannot change the database, in French: the file, or the directory where the
// engine writes its journal beside it, is protected. Empty when both can be written.
QString writeAccessProblem(const QString& databasePath);

// Shown at start-up when writeAccessProblem() is not empty: the rankings can be read, every
// change will be refused.
QString readOnlyNotice(const QString& databasePath, const QString& problem);

} // namespace vemo
