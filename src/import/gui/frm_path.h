#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QListWidgetItem;

namespace Ui {
class FrmPath;
}

namespace vemo {

class Database;
class MainWindowLink;

// The daily file chooser: opens on the directory of the settings, lists its .txt files, and
// OK imports the file last clicked.
class FrmPath : public QWidget {
    Q_OBJECT
public:
    FrmPath(Database& db, MainWindowLink& main);
    ~FrmPath() override;

    // The directory the lists show.
    QString directory() const { return m_directory; }
    void showDirectory(const QString& directory);

    static inline const QString kFilePattern = QStringLiteral("*.txt");
    static inline const QString kNoFileChosen =
        QStringLiteral("Veuillez d'abord choisir un fichier dans la liste.");

private:
    void load();
    void fileClicked(QListWidgetItem* item);
    void directoryActivated(QListWidgetItem* item);
    void ok();
    void updateCommands();

    Database& m_db;
    MainWindowLink& m_main;
    std::unique_ptr<Ui::FrmPath> m_ui;
    QString m_directory;
};

} // namespace vemo
