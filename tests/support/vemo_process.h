#pragma once

#include <QString>
#include <QStringList>

namespace vemo::test {

// What the built vemo did when run as a process.
struct Run {
    int status = -1;  // -1: it did not end normally within the time allowed
    QString out;
    QString err;
};

// Runs the built vemo with these arguments to its end.
Run runVemo(const QStringList& args, int timeoutMs = 60000);

} // namespace vemo::test
