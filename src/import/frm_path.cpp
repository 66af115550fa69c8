#include "import/frm_path.h"

#include "main_window/frm_vemo.h"

namespace vemo {

FrmPath::FrmPath(Database& db, FrmVemo& main) : QWidget(&main, Qt::Window) {
    Q_UNUSED(db);
}

} // namespace vemo
