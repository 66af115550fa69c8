#pragma once

#include "fetch/fetch_run.h"

#include <QDialog>
#include <memory>
#include <vector>

namespace Ui {
class FrmTelechargement;
}

namespace vemo {

// The download of the day's summaries: which file comes, a bar by bytes, and a cancel. The
// dialog closes itself once the fetch is over, accepted when every file came (or was
// unchanged), rejected on a failure or a cancel; results() then says what came.
class FrmTelechargement : public QDialog {
    Q_OBJECT
public:
    FrmTelechargement(std::vector<DownloadRequest> requests, FetchOptions options, QWidget* parent);
    ~FrmTelechargement() override;

    const FetchRun& run() const { return *m_run; }

    // The fetch starts when the dialog shows.
    int exec() override;
    // Escape and the close button cancel the fetch as the button does.
    void reject() override;

private:
    void showFile(int index);
    void showProgress(int index, qint64 received, qint64 total);

    std::unique_ptr<Ui::FrmTelechargement> m_ui;
    std::vector<DownloadRequest> m_requests;
    FetchRun* m_run;
    int m_shown = -1;
};

} // namespace vemo
