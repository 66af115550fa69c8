#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class FrmParm;
}

namespace vemo {

class Database;

// The settings dialog: the directory of the daily files and the page size of the ranking
// grids. OK, once both values pass, stores them and closes it; its close button and Escape
// close it storing nothing.
class FrmParm : public QWidget {
    Q_OBJECT
public:
    FrmParm(Database& db, QWidget* parent);
    ~FrmParm() override;

private:
    void load();
    void accept();
    void updateCommands();

    Database& m_db;
    std::unique_ptr<Ui::FrmParm> m_ui;
};

} // namespace vemo
