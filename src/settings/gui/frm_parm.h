#pragma once

#include "publish/post_run.h"
#include "publish/publication_settings.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class FrmParm;
}

namespace vemo {

class Database;

// The settings dialog: the directory of the daily files (typed, or chosen with "Parcourir…"),
// the page size of the ranking grids, the team number of the official summaries and the days
// of history kept, the download settings, and the publication (Discord webhook, Telegram bot,
// what to post), whose secrets go to a file of the user's alone, never to the base. OK, once
// every value passes, stores them all and closes it; its close button and Escape close it
// storing nothing. "Essayer" posts a one-line message with what is typed and shows the answer.
class FrmParm : public QWidget {
    Q_OBJECT
public:
    FrmParm(Database& db, QWidget* parent);
    ~FrmParm() override;

    // Asks for a directory, starting from start; an empty answer leaves the box as it is.
    // A French directory chooser by default; tests give their own.
    using DirectoryChooser = std::function<QString(QWidget* parent, const QString& start)>;
    void setDirectoryChooser(DirectoryChooser chooser) { m_chooseDirectory = std::move(chooser); }

    // The line "Essayer" posts.
    static const QString kTrialMessage;

private:
    void load();
    void accept();
    void updateCommands();
    void browse();

    // The publication group (frm_parm_publication.cpp).
    void loadPublication();
    PublicationSettings typedPublication() const;
    // The French refusal of the typed publication settings; empty when they may be saved.
    QString publicationRefusal(const PublicationSettings& settings) const;
    // Writes the secrets' file, or removes it when nothing is set; false with a message shown.
    bool savePublication(const PublicationSettings& settings);
    void tryPublication();
    void nextTrial();

    Database& m_db;
    std::unique_ptr<Ui::FrmParm> m_ui;
    DirectoryChooser m_chooseDirectory;
    QString m_publicationPath;
    std::vector<PostTarget> m_trials; // the services "Essayer" has still to try
    QPointer<PostRun> m_trial;
    QStringList m_trialAnswers;
};

} // namespace vemo
