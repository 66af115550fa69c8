#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QListWidgetItem;

namespace Ui {
class FrmPath;
}

namespace vemo {

class Database;
class MainWindowLink;

// The daily file chooser: opens on the directory of the settings, lists its .txt and .bz2
// files, and OK imports the file its box names (clicked in the list, or typed), a file of the
// directory shown.
class FrmPath : public QWidget {
    Q_OBJECT
public:
    FrmPath(Database& db, MainWindowLink& main);
    ~FrmPath() override;

    // The directory the lists show.
    QString directory() const { return m_directory; }
    void showDirectory(const QString& directory);

    // Vemo lists and official summaries, plain or compressed; the content tells them apart.
    static inline const QStringList kFilePatterns = {QStringLiteral("*.txt"),
                                                     QStringLiteral("*.bz2")};
    static inline const QString kNoFileChosen =
        QStringLiteral("Veuillez d'abord choisir un fichier dans la liste.");
    // A name in the box that is no file of the directory shown.
    static QString notInDirectoryMessage(const QString& name, const QString& directory);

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
