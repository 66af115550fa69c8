#pragma once

#include <QWidget>

namespace vemo {

class Database;


// The day's progression window (placeholder).
class FrmProgression : public QWidget {
    Q_OBJECT
public:
    FrmProgression(Database& db, QWidget* parent);
};

} // namespace vemo
