#pragma once

#include <QString>

namespace vemo {

// What a day's post holds.
enum class PostContent { Report, Alerts, Both };

// "rapport", "alertes", "tout".
QString postContentKey(PostContent content);

// Where the day is posted. The webhook address and the bot token are secrets: they live in a
// file of the user's alone, never in the base, and no message, log or report shows them.
struct PublicationSettings {
    QString webhook;       // Discord's webhook address; empty: no Discord
    QString telegramToken; // empty: no Telegram
    QString telegramChat;  // the group's chat id (-100…) or @channel
    PostContent content = PostContent::Report;

    bool discordSet() const { return !webhook.isEmpty(); }
    bool telegramSet() const { return !telegramToken.isEmpty() || !telegramChat.isEmpty(); }
};

// $XDG_CONFIG_HOME/vemo/publication.ini (~/.config when the variable is not set).
QString publicationSettingsPath();

struct PublicationSettingsRead {
    PublicationSettings settings; // nothing set when refused or missing
    bool exists = false;
    QString refusal; // the French reason the file is not used (its rights, a bad line)
};

// Reads the file: [discord] webhook=, [telegram] token= chat=, [publication]
// contenu=rapport|alertes|tout. Refused when group or others may read or change it.
PublicationSettingsRead readPublicationSettings(const QString& path);

// Writes the whole file or nothing, readable by its owner alone from the start (0600). False
// with the French reason in why.
bool writePublicationSettings(const QString& path, const PublicationSettings& settings,
                              QString* why);

} // namespace vemo
