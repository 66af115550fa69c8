#include "import/gui/import_session.h"

#include "widgets/main_window_link.h"

#include <QWidget>

namespace vemo {

ImportSession::ImportSession(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("import_session"));
}

ImportSession& ImportSession::of(MainWindowLink& main) {
    if (auto* session =
            main.mainWidget()->findChild<ImportSession*>(QString(), Qt::FindDirectChildrenOnly))
        return *session;
    return *new ImportSession(main.mainWidget());
}

} // namespace vemo
