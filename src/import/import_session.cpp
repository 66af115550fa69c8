#include "import/import_session.h"

#include "main_window/frm_vemo.h"

namespace vemo {

ImportSession::ImportSession(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("import_session"));
}

ImportSession& ImportSession::of(FrmVemo& main) {
    if (auto* session = main.findChild<ImportSession*>(QString(), Qt::FindDirectChildrenOnly))
        return *session;
    return *new ImportSession(&main);
}

} // namespace vemo
