#pragma once

// What both fuzz targets share: a scratch database and the way a broken promise stops the run.
#include "store/database.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

// A broken promise: says which, then stops the run so that libFuzzer keeps the input.
#define check(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "broken: %s (line %d)\n", #condition, __LINE__);                  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// A fresh delivered database in dir, tuned for speed: durability is not what is tested here,
// and speed is what lets the fuzzer go deep.
inline std::unique_ptr<vemo::Database> openScratchDatabase(const QTemporaryDir& dir) {
    const QString path = QDir(dir.path()).filePath(QStringLiteral("fuzz.mdb"));
    vemo::Database::createFresh(path);
    std::unique_ptr<vemo::Database> db = vemo::Database::open(path);
    db->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db->exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    return db;
}
