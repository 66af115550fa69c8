#pragma once

#include <QWidget>

namespace vemo {

class Database;


// The settings dialog (placeholder).
class FrmParm : public QWidget {
    Q_OBJECT
public:
    FrmParm(Database& db, QWidget* parent);
};

} // namespace vemo
