#pragma once

#include <QWidget>

namespace vemo {

class Database;
class FrmVemo;

// The folder management window (placeholder).
class FrmPlieurs : public QWidget {
    Q_OBJECT
public:
    FrmPlieurs(Database& db, FrmVemo& main);
};

} // namespace vemo
