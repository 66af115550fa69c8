#include "widgets/file_saving.h"

#include "widgets/message_box.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vemo {

QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) {
    QFileDialog dialog(parent, caption, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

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
