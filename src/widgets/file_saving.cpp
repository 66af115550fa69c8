#include "widgets/file_saving.h"

#include "widgets/message_box.h"

#include <QDir>

namespace vemo {

bool saveFileFromWindow(QWidget* parent, const QString& path, const QByteArray& bytes,
                        const std::vector<ProtectedFile>& protectedFiles,
                        const QString& savedText) {
    QString why;
    if (!writeFileSafely(path, bytes, protectedFiles, &why)) {
        showMessage(parent, notWrittenMessage(path, why), MessageIcon::Warning);
        return false;
    }
    showMessage(parent, savedText + QLatin1Char('\n') + QDir::toNativeSeparators(path),
                MessageIcon::Information);
    return true;
}

} // namespace vemo
