#pragma once

#include <QWidget>

namespace vemo {

class Database;
class FrmVemo;

// The daily file chooser (placeholder).
class FrmPath : public QWidget {
    Q_OBJECT
public:
    FrmPath(Database& db, FrmVemo& main);
};

} // namespace vemo
