#include "progression/frm_progression.h"

namespace vemo {

FrmProgression::FrmProgression(Database& db, QWidget* parent) : QWidget(parent, Qt::Window) { Q_UNUSED(db); }

} // namespace vemo
