// The group "Publication" of the settings dialog.
#include "settings/gui/frm_parm.h"

#include "publish/post_service.h"
#include "ui_frm_parm.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QFile>

namespace vemo {

const QString FrmParm::kTrialMessage =
    QStringLiteral("Essai de vemo : la publication du jour arrivera ici.");

namespace {

constexpr PostContent kContents[] = {PostContent::Report, PostContent::Alerts, PostContent::Both};

} // namespace

void FrmParm::loadPublication() {
    m_publicationPath = publicationSettingsPath();
    const PublicationSettingsRead read = readPublicationSettings(m_publicationPath);
    // A file others may read is not used: its values are not shown, OK writes the typed ones
    // in a file of the user's alone.
    m_ui->lbl_publication->setText(read.refusal);
    m_ui->txt_webhook->setText(read.settings.webhook);
    m_ui->txt_jeton->setText(read.settings.telegramToken);
    m_ui->txt_chat->setText(read.settings.telegramChat);
    for (int i = 0; i < int(std::size(kContents)); ++i) {
        if (kContents[i] == read.settings.content)
            m_ui->cmb_contenu->setCurrentIndex(i);
    }
    connect(m_ui->bt_essayer, &QPushButton::clicked, this, &FrmParm::tryPublication);
}

PublicationSettings FrmParm::typedPublication() const {
    PublicationSettings settings;
    settings.webhook = m_ui->txt_webhook->text().trimmed();
    settings.telegramToken = m_ui->txt_jeton->text().trimmed();
    settings.telegramChat = m_ui->txt_chat->text().trimmed();
    settings.content = kContents[qBound(0, m_ui->cmb_contenu->currentIndex(), 2)];
    return settings;
}

QString FrmParm::publicationRefusal(const PublicationSettings& settings) const {
    for (const PostService service : {PostService::Discord, PostService::Telegram}) {
        const bool set =
            service == PostService::Discord ? settings.discordSet() : settings.telegramSet();
        if (!set)
            continue;
        const PostTarget target = postTarget(service, settings);
        if (!target.refusal.isEmpty())
            return QStringLiteral("%1 : %2.").arg(targetName(target), target.refusal);
    }
    return QString();
}

bool FrmParm::savePublication(const PublicationSettings& settings) {
    if (!settings.discordSet() && !settings.telegramSet()) {
        // Nothing to post: no file, so that the daily run does not try.
        if (QFile::exists(m_publicationPath) && !QFile::remove(m_publicationPath)) {
            showMessage(this,
                        QStringLiteral("Impossible de supprimer le fichier\n%1")
                            .arg(QDir::toNativeSeparators(m_publicationPath)),
                        MessageIcon::Error);
            return false;
        }
        return true;
    }
    QString why;
    if (!writePublicationSettings(m_publicationPath, settings, &why)) {
        showMessage(this,
                    QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2")
                        .arg(QDir::toNativeSeparators(m_publicationPath), why),
                    MessageIcon::Error);
        return false;
    }
    return true;
}

void FrmParm::tryPublication() {
    if (m_trial)
        return;
    const PublicationSettings settings = typedPublication();
    m_trials.clear();
    m_trialAnswers.clear();
    if (settings.discordSet())
        m_trials.push_back(postTarget(PostService::Discord, settings));
    if (settings.telegramSet())
        m_trials.push_back(postTarget(PostService::Telegram, settings));
    if (m_trials.empty()) {
        m_ui->lbl_publication->setText(QStringLiteral("Donnez un webhook Discord ou un jeton de "
                                                      "bot et un groupe Telegram."));
        return;
    }
    m_ui->bt_essayer->setEnabled(false);
    m_ui->lbl_publication->setText(QStringLiteral("Envoi du message d'essai…"));
    nextTrial();
}

void FrmParm::nextTrial() {
    if (m_trials.empty()) {
        m_ui->bt_essayer->setEnabled(true);
        m_ui->lbl_publication->setText(m_trialAnswers.join(QLatin1Char('\n')));
        return;
    }
    const PostTarget target = m_trials.front();
    m_trials.erase(m_trials.begin());
    auto* run = new PostRun(target, {kTrialMessage}, {}, this);
    m_trial = run;
    connect(run, &PostRun::finished, this, [this, run, target] {
        if (run->failure().isEmpty())
            m_trialAnswers << QStringLiteral("%1 a répondu %2 : message reçu.")
                                  .arg(targetName(target))
                                  .arg(run->lastStatus());
        else
            m_trialAnswers << run->failure().section(QLatin1Char('\n'), 0, 0);
        run->deleteLater();
        nextTrial();
    });
    run->start();
}

} // namespace vemo
