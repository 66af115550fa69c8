#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class FrmParm;
}

namespace vemo {

class Database;

// The settings dialog: the directory of the daily files and the page size of the ranking
// grids. It has no close button: OK, once both values pass, stores them and closes it.
class FrmParm : public QWidget {
    Q_OBJECT
public:
    FrmParm(Database& db, QWidget* parent);
    ~FrmParm() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void accept();
    void updateCommands();

    Database& m_db;
    std::unique_ptr<Ui::FrmParm> m_ui;
    bool m_accepted = false;
};

} // namespace vemo
