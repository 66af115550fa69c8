#include "import/headless_import.h"

namespace vemo {

int runHeadlessImport(const QString& dbPath, const QString& file) {
    Q_UNUSED(dbPath);
    Q_UNUSED(file);
    return 2;
}

} // namespace vemo
