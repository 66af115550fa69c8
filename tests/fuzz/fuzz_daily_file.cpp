// Feeds arbitrary bytes to the daily file reader; whatever it accepts is then imported into a
// scratch database, and the import must either commit the whole day or leave it untouched.
#include "import/import_run.h"
#include "import/vemo_file.h"
#include "store/database.h"
#include "store/rankings_store.h"
#include "store/store_error.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Scratch {
    QTemporaryDir dir;
    std::unique_ptr<vemo::Database> db;
    Scratch() {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("fuzz.mdb"));
        vemo::Database::createFresh(path);
        db = vemo::Database::open(path);
        // Durability is not what is tested here; speed is what lets the fuzzer go deep.
        db->exec(QStringLiteral("PRAGMA synchronous = OFF"));
        db->exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const vemo::DailyFileResult result = vemo::readDailyBytes(bytes, QStringLiteral("fuzz.txt"));
    if (!result.accepted()) {
        // Every refusal must explain itself.
        if (result.refusal.message().isEmpty())
            std::abort();
        return 0;
    }
    const vemo::DailyList& list = *result.list;
    if (list.entries.empty())
        std::abort();  // an empty list is refused, never imported
    for (const vemo::ListEntry& entry : list.entries) {
        if (entry.plieur.size() > vemo::kMaxNameLength || entry.pos.isEmpty())
            std::abort();
    }
    vemo::Database& db = *scratch().db;
    const qint64 yesterdayBefore = vemo::countRanking(db, vemo::Day::Today);
    const vemo::ImportResult run = vemo::runImport(db, list, vemo::RankingOrder::Storage);
    if (run.linesLoaded != qint64(list.entries.size()) ||
        vemo::countRanking(db, vemo::Day::Today) != qint64(list.entries.size()) ||
        vemo::countRanking(db, vemo::Day::Yesterday) != yesterdayBefore)
        std::abort();
    return 0;
}
