#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class FrmParm;
}

namespace vemo {

class Database;

// The settings dialog: the directory of the daily files, the page size of the ranking grids,
// the team number of the official summaries and the days of history kept. OK, once every
// value passes, stores them all and closes it; its close button and Escape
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
