#include "store/database_files.h"

#include "common/file_location.h"
#include "store/database_lock.h"

namespace vemo {

std::vector<ProtectedFile> databaseFiles(const QString& databasePath) {
    struct Companion {
        const char* suffix;
        QString what;
    };
    // The engine names its own files after the database as it resolved the path.
    const Companion companions[] = {
        {"", QStringLiteral("la base de données ouverte")},
        {"-journal", QStringLiteral("le journal de la base de données ouverte")},
        {"-wal", QStringLiteral("le journal WAL de la base de données ouverte")},
        {"-shm", QStringLiteral("la mémoire partagée de la base de données ouverte")},
    };
    std::vector<ProtectedFile> files;
    const QString resolved = canonicalLocation(databasePath);
    for (const QString& base : {databasePath, resolved}) {
        for (const Companion& companion : companions)
            files.push_back({base + QLatin1String(companion.suffix), companion.what});
    }
    files.push_back({DatabaseLock::lockPathFor(databasePath),
                     QStringLiteral("le fichier de verrou de la base de données ouverte")});
    return files;
}

} // namespace vemo
