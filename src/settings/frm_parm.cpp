#include "settings/frm_parm.h"

namespace vemo {

FrmParm::FrmParm(Database& db, QWidget* parent) : QWidget(parent, Qt::Window) { Q_UNUSED(db); }

} // namespace vemo
