#include "fetch/gui/frm_telechargement.h"

#include "common/french_digits.h"
#include "ui_frm_telechargement.h"
#include "widgets/design_font.h"
#include "widgets/window_place.h"

#include <QTimer>

namespace vemo {

namespace {

// In French threes whatever the system's locale: "2 048 Ko", not "2,048 Ko".
QString kilobytes(qint64 bytes) {
    return frenchDigits(bytes / 1024) + QStringLiteral(" Ko");
}

} // namespace

FrmTelechargement::FrmTelechargement(std::vector<DownloadRequest> requests, FetchOptions options,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::FrmTelechargement>()), m_requests(requests),
      m_run(new FetchRun(std::move(requests), std::move(options), this)) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setFixedSize(qMax(width(), sizeHint().width()), sizeHint().height());
    centreWindow(this);
    connect(m_ui->bt_annuler, &QPushButton::clicked, m_run, &FetchRun::cancel);
    connect(m_run, &FetchRun::fileStarted, this, &FrmTelechargement::showFile);
    connect(m_run, &FetchRun::progress, this, &FrmTelechargement::showProgress);
    connect(m_run, &FetchRun::retrying, this, [this](int index, const QString&, int pause) {
        showFile(index);
        m_ui->lbl_octets->setText(
            QStringLiteral("Erreur réseau : nouvel essai dans %1 s").arg(pause));
    });
    // The whole-stream check runs on a thread of its own: the bar goes on with it.
    connect(m_run, &FetchRun::checking, this, [this](int index, qint64 read, qint64 total) {
        showFile(index);
        m_ui->barre_octets->setRange(0, 1000);
        m_ui->barre_octets->setValue(
            total > 0 ? int(qBound(qint64(0), read * 1000 / total, qint64(1000))) : 0);
        m_ui->lbl_octets->setText(QStringLiteral("Vérification du fichier reçu"));
    });
    connect(m_run, &FetchRun::finished, this, [this] {
        if (m_run->failure())
            QDialog::reject();
        else
            accept();
    });
    showFile(0);
}

FrmTelechargement::~FrmTelechargement() = default;

int FrmTelechargement::exec() {
    QTimer::singleShot(0, m_run, &FetchRun::start);
    return QDialog::exec();
}

void FrmTelechargement::reject() {
    // The dialog closes once the transfer has stopped.
    m_ui->bt_annuler->setEnabled(false);
    m_run->cancel();
}

void FrmTelechargement::showFile(int index) {
    if (index == m_shown || index < 0 || size_t(index) >= m_requests.size())
        return;
    m_shown = index;
    const QString what = m_requests[size_t(index)].kind == SummaryKind::Teams
                             ? QStringLiteral("Résumé des équipes")
                             : QStringLiteral("Résumé des membres");
    m_ui->lbl_fichier->setText(
        QStringLiteral("%1 (%2 sur %3)").arg(what).arg(index + 1).arg(m_requests.size()));
    m_ui->lbl_fichier->setToolTip(m_requests[size_t(index)].url);
    m_ui->barre_octets->setValue(0);
    m_ui->lbl_octets->clear();
}

void FrmTelechargement::showProgress(int index, qint64 received, qint64 total) {
    showFile(index);
    if (total > 0) {
        m_ui->barre_octets->setRange(0, 1000);
        m_ui->barre_octets->setValue(int(qBound(qint64(0), received * 1000 / total, qint64(1000))));
        m_ui->lbl_octets->setText(
            QStringLiteral("%1 sur %2").arg(kilobytes(received), kilobytes(total)));
    } else {
        m_ui->barre_octets->setRange(0, 0); // the size is not known: a moving bar
        m_ui->lbl_octets->setText(kilobytes(received));
    }
}

} // namespace vemo
