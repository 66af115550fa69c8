#include "progression/headless_progression.h"

namespace vemo {

int runHeadlessProgression(const QString& dbPath, const QString& csvPath) {
    Q_UNUSED(dbPath);
    Q_UNUSED(csvPath);
    return 2;
}

} // namespace vemo
