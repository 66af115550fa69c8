#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class FrmParm;
}

namespace vemo {

class Database;

// The settings dialog: the directory of the daily files (typed, or chosen with "Parcourir…"),
// the page size of the ranking grids, the team number of the official summaries and the days
// of history kept. OK, once every value passes, stores them all and closes it; its close
// button and Escape close it storing nothing.
class FrmParm : public QWidget {
    Q_OBJECT
public:
    FrmParm(Database& db, QWidget* parent);
    ~FrmParm() override;

    // Asks for a directory, starting from start; an empty answer leaves the box as it is.
    // A French directory chooser by default; tests give their own.
    using DirectoryChooser = std::function<QString(QWidget* parent, const QString& start)>;
    void setDirectoryChooser(DirectoryChooser chooser) { m_chooseDirectory = std::move(chooser); }

private:
    void load();
    void accept();
    void updateCommands();
    void browse();

    Database& m_db;
    std::unique_ptr<Ui::FrmParm> m_ui;
    DirectoryChooser m_chooseDirectory;
};

} // namespace vemo
