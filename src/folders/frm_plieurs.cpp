#include "folders/frm_plieurs.h"

#include "main_window/frm_vemo.h"

namespace vemo {

FrmPlieurs::FrmPlieurs(Database& db, FrmVemo& main) : QWidget(&main, Qt::Window) { Q_UNUSED(db); }

} // namespace vemo
