#pragma once

#include "publish/publication_settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vemo {

enum class PostService { Discord, Telegram };

// "discord", "telegram": the command's argument and the base's key.
QString postServiceKey(PostService service);
std::optional<PostService> postServiceNamed(const QString& name);
// "Discord", "Telegram".
QString postServiceName(PostService service);

// Telegram's Bot API; VEMO_TELEGRAM_API, when set, gives another (a local relay, a test's).
inline const char* const kTelegramApiVariable = "VEMO_TELEGRAM_API";
inline const QString kTelegramApi = QStringLiteral("https://api.telegram.org");

// Where a service's parts go. The url holds the secret: only host may be shown.
struct PostTarget {
    PostService service = PostService::Discord;
    QUrl url;
    QString host;   // what every message names
    QString chat;   // Telegram's chat id
    QString secret; // the webhook address or the token, kept out of every message
    // The secret and the parts of it a service may echo (the webhook's token).
    QStringList secretParts;
    QString refusal; // the French reason nothing may be sent; empty when it may
};

// The settings' target for the service, checked before anything is sent: a Discord webhook
// (https on discord.com or discordapp.com), a Telegram token and chat id. Where
// kLoopbackOnlyVariable is set, only the loopback address is accepted, in http too.
PostTarget postTarget(PostService service, const PublicationSettings& settings);

// "Discord (discord.com)": how every message names a service, never by its secret.
QString targetName(const PostTarget& target);
// Text from elsewhere (a service's answer) with any part of the target's secret taken out.
QString withoutSecret(QString text, const PostTarget& target);

// The request body of one message: Discord's content with every mention off, Telegram's text
// as HTML without link previews.
QByteArray postBody(const PostTarget& target, const QString& text);

// What the service said in its JSON answer (Discord's "message", Telegram's "description");
// empty when the answer holds none.
QString serviceAnswer(const QByteArray& body);

// The wait a 429 asks for, in milliseconds: the answer's retry_after (Discord's at the top,
// Telegram's under "parameters"), else the Retry-After header in seconds; none when neither
// says.
std::optional<qint64> retryAfterMs(const QByteArray& body, const QByteArray& retryAfterHeader);

} // namespace vemo
