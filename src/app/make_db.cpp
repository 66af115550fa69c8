// Writes the delivered database when none is there; an existing file is never touched.
#include "store/database.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage : vemo_mkdb FICHIER\n");
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path))
        return 0;
    try {
        vemo::Database::createFresh(path);
    } catch (const vemo::StoreError& error) {
        std::fprintf(stderr, "%s : %s\n", qPrintable(path), qPrintable(error.describe()));
        return 1;
    }
    return 0;
}
