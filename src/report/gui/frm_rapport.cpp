#include "report/gui/frm_rapport.h"

#include "app_version.h"
#include "common/french_digits.h"
#include "common/text_rules.h"
#include "report/painting/picture_render.h"
#include "store/database.h"
#include "store/database_files.h"
#include "ui_frm_rapport.h"
#include "widgets/design_font.h"
#include "widgets/file_saving.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace vemo {

namespace {

struct FormatChoice {
    ReportFormat format;
    const char* label;
    const char* suffix;
};
const FormatChoice kFormats[] = {
    {ReportFormat::BBCode, "BBCode (forum)", "bbcode"},
    {ReportFormat::Markdown, "Markdown (Discord)", "md"},
    {ReportFormat::Html, "Page web (HTML)", "html"},
    {ReportFormat::Text, "Texte", "txt"},
};

QString chooseFileWithDialog(QWidget* parent, const QString& suggested) {
    return chooseFileToSave(parent, QStringLiteral("Enregistrer le rapport du jour"), suggested);
}

} // namespace

FrmRapport::FrmRapport(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), m_db(db), m_ui(std::make_unique<Ui::FrmRapport>()),
      m_chooseFile(chooseFileWithDialog) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowTitle(QStringLiteral("Rapport du jour") + kVersionSuffix);
    restoreWindowPlace(this, QStringLiteral("frm_rapport"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_ui->txt_apercu->setFont(mono);
    for (const FormatChoice& choice : kFormats)
        m_ui->cmb_format->addItem(QString::fromUtf8(choice.label), int(choice.format));

    connect(m_ui->cmb_format, &QComboBox::currentIndexChanged, this, &FrmRapport::showReport);
    connect(m_ui->chk_tableaux_bbcode, &QCheckBox::toggled, this, &FrmRapport::showReport);
    connect(m_ui->chk_voir_code, &QCheckBox::toggled, this, &FrmRapport::showPreview);
    connect(m_ui->cmb_message, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_messages.size())
            m_ui->txt_apercu->setPlainText(m_messages[index]);
    });
    connect(m_ui->cmd_copier, &QPushButton::clicked, this, &FrmRapport::copy);
    connect(m_ui->cmd_enregistrer, &QPushButton::clicked, this, &FrmRapport::save);
    connect(m_ui->cmd_fermer, &QPushButton::clicked, this, &QWidget::close);
    reload();
}

FrmRapport::~FrmRapport() {
    saveWindowPlace(this, QStringLiteral("frm_rapport"));
}

void FrmRapport::reload() {
    m_report = readDayReport(m_db, ReportTeam{std::nullopt, QString(), m_standing});
    showReport();
}

void FrmRapport::setStanding(std::optional<ReportTeamStanding> standing) {
    m_standing = std::move(standing);
    reload();
}

ReportFormat FrmRapport::format() const {
    return ReportFormat(m_ui->cmb_format->currentData().toInt());
}

QString FrmRapport::copiedText() const {
    const int message = m_ui->cmb_message->currentIndex();
    if (format() == ReportFormat::Markdown && message >= 0 && message < m_messages.size())
        return m_messages[message];
    return m_text;
}

void FrmRapport::showReport() {
    const ReportFormat chosen = format();
    m_ui->lbl_vide->setVisible(m_report.empty());
    m_ui->chk_tableaux_bbcode->setVisible(chosen == ReportFormat::BBCode);
    const ReportDocument document = reportDocument(m_report);
    m_messages.clear();
    if (chosen == ReportFormat::Markdown) {
        m_messages = discordMessages(document);
        m_text = joinDiscordMessages(m_messages);
    } else {
        ReportOptions options;
        options.bbcodeTables = m_ui->chk_tableaux_bbcode->isChecked();
        if (chosen == ReportFormat::Html && !m_report.empty())
            options.chartPng = chartPng(chartPicture(m_report, ChartPicture::kDefaultDays));
        m_text = QString::fromUtf8(reportBytes(document, chosen, options));
    }

    const bool several = m_messages.size() > 1;
    m_ui->lbl_message->setVisible(several);
    m_ui->cmb_message->setVisible(several);
    {
        const QSignalBlocker blocker(m_ui->cmb_message);
        m_ui->cmb_message->clear();
        for (qsizetype i = 0; i < m_messages.size(); ++i)
            m_ui->cmb_message->addItem(
                QStringLiteral("%1 sur %2").arg(i + 1).arg(m_messages.size()));
    }
    // A Discord report is shown and copied one message at a time.
    m_ui->txt_apercu->setPlainText(m_messages.isEmpty() ? m_text : m_messages.constFirst());
    // A web page as a browser shows it, its picture included; its source on demand.
    m_ui->chk_voir_code->setVisible(chosen == ReportFormat::Html);
    m_ui->txt_apercu_page->setHtml(chosen == ReportFormat::Html ? m_text : QString());
    showPreview();
    m_ui->lbl_taille->setText(
        chosen == ReportFormat::Markdown
            ? QStringLiteral("%1 de %2 caractères au plus")
                  .arg(frenchCount(m_messages.size(), u"message", u"messages"),
                       frenchNumber(kDiscordMessageLimit))
            : frenchCount(characterCount(m_text), u"caractère", u"caractères"));
}

void FrmRapport::showPreview() {
    const bool page = format() == ReportFormat::Html && !m_ui->chk_voir_code->isChecked();
    // The one leaving first: both shown at once would raise the window's minimum height.
    QWidget* shown = page ? static_cast<QWidget*>(m_ui->txt_apercu_page) : m_ui->txt_apercu;
    QWidget* hidden = page ? static_cast<QWidget*>(m_ui->txt_apercu) : m_ui->txt_apercu_page;
    hidden->setVisible(false);
    shown->setVisible(true);
}

void FrmRapport::copy() {
    QGuiApplication::clipboard()->setText(copiedText());
}

void FrmRapport::save() {
    const ReportFormat chosen = format();
    QString suffix;
    for (const FormatChoice& choice : kFormats) {
        if (choice.format == chosen)
            suffix = QString::fromLatin1(choice.suffix);
    }
    const QString name =
        m_report.empty()
            ? QStringLiteral("rapport.%1").arg(suffix)
            : QStringLiteral("rapport-%1.%2").arg(m_report.day.toString(Qt::ISODate), suffix);
    const QString suggested = QFileInfo(m_db.path()).dir().filePath(name);
    const QString path = m_chooseFile ? m_chooseFile(this, suggested) : QString();
    if (path.isEmpty())
        return;
    saveFileFromWindow(this, path, m_text.toUtf8(), databaseFiles(m_db.path()),
                       QStringLiteral("Rapport du jour enregistré dans le fichier"));
}

} // namespace vemo
