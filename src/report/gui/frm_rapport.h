#pragma once

#include "report/day_report.h"
#include "report/report_formats.h"
#include "widgets/file_saving.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class FrmRapport;
}

namespace vemo {

class Database;

// The day's report in the format a forum takes: a preview, copied to the clipboard (a Discord
// report one message at a time) or saved to a file.
class FrmRapport : public QWidget {
    Q_OBJECT
public:
    FrmRapport(Database& db, QWidget* parent);
    ~FrmRapport() override;

    // Reads the history again and shows the report.
    void reload();
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // The team among the teams, once the caller knows it.
    void setStanding(std::optional<ReportTeamStanding> standing);

    ReportFormat format() const;
    // What "Copier" puts on the clipboard: the whole report, or the Discord message chosen.
    QString copiedText() const;

private:
    void showReport();
    // The page drawn, or the text of the report (the HTML source when "Voir le code" is ticked).
    void showPreview();
    void copy();
    void save();

    Database& m_db;
    std::unique_ptr<Ui::FrmRapport> m_ui;
    FileChooser m_chooseFile;
    DayReport m_report;
    std::optional<ReportTeamStanding> m_standing;
    QString m_text;         // the whole report in the format chosen
    QStringList m_messages; // Discord: the messages
};

} // namespace vemo
