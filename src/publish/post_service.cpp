/*
 * Knows what differs between Discord and Telegram: where a message goes, how its body is written
 * and how an answer is read. postTarget() turns the settings into a PostTarget, whose refusal is
 * filled in when a check fails; PostRun looks at it before the first request. The target also
 * carries the strings that withoutSecret() takes out of whatever is shown. Bodies and answers are
 * JSON for both services, with different keys.
 */
#include "publish/post_service.h"

#include "fetch/fetch_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace vemo {

namespace {

const QStringList kDiscordHosts{QStringLiteral("discord.com"), QStringLiteral("discordapp.com"),
                                QStringLiteral("ptb.discord.com"),
                                QStringLiteral("canary.discord.com")};

// The address is the secret as a whole, since whoever holds it can post. Host and secretParts are
// filled in before the checks, so that a refused target can still be named and its secret removed
// from the text.
PostTarget discordTarget(const PublicationSettings& settings) {
    PostTarget target;
    target.service = PostService::Discord;
    target.secret = settings.webhook.trimmed();
    target.url = QUrl(target.secret, QUrl::StrictMode);
    target.host = target.url.host().toLower();
    // The whole address stands before its token: withoutSecret() replaces in this order, and with
    // the token gone first the address would no longer match and the rest of it would stay in the
    // text.
    target.secretParts << target.secret;
    // The webhook's token is the address's last part.
    const QStringList parts = target.url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // An address that stops at "webhooks" has no token yet; taking that word for one would strike
    // it out of the messages.
    if (!parts.isEmpty() && parts.last() != QLatin1String("webhooks"))
        target.secretParts << parts.last();
    if (target.secret.isEmpty()) {
        target.refusal = QStringLiteral("aucune adresse de webhook Discord n'est réglée");
        return target;
    }
    if (!target.url.isValid() || target.host.isEmpty()) {
        // targetName() then gives "Discord (?)", whereas the empty setting above leaves the host
        // empty and gives plain "Discord".
        target.host = QStringLiteral("?");
        target.refusal = QStringLiteral("l'adresse du webhook n'est pas une adresse valable");
        return target;
    }
    // Where kLoopbackOnlyVariable is set: the loopback address alone, http or https.
    if (loopbackOnly()) {
        // Returns before the https and host tests below, which a loopback address would not pass.
        target.refusal = addressRefusal(target.url);
        return target;
    }
    // The host is compared whole, so one that merely contains discord.com is refused.
    if (target.url.scheme() != QLatin1String("https") || !kDiscordHosts.contains(target.host) ||
        !target.url.path().startsWith(QLatin1String("/api/webhooks/")))
        target.refusal = QStringLiteral("l'adresse du webhook doit commencer par "
                                        "https://discord.com/api/webhooks/");
    return target;
}

QUrl telegramApi() {
    const QString given = qEnvironmentVariable(kTelegramApiVariable).trimmed();
    QString base = given.isEmpty() ? kTelegramApi : given;
    // telegramTarget() appends "/bot" to this path; a base ending in "/relay/" must give
    // "/relay/bot", not "/relay//bot".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base);
}

PostTarget telegramTarget(const PublicationSettings& settings) {
    // The token becomes part of the request's path: this pattern keeps out '/', '?' and spaces,
    // which would change the address asked for. The chat id is a whole number, negative or not, or
    // '@' and at least four characters.
    static const QRegularExpression token(QStringLiteral("^[0-9]+:[A-Za-z0-9_-]+$"));
    static const QRegularExpression chat(QStringLiteral("^(-?[0-9]+|@[A-Za-z0-9_]{4,})$"));
    PostTarget target;
    target.service = PostService::Telegram;
    target.secret = settings.telegramToken.trimmed();
    target.chat = settings.telegramChat.trimmed();
    target.secretParts << target.secret;
    // The part after the colon is hidden on its own too, in case an answer quotes it without the
    // number before it.
    if (const qsizetype colon = target.secret.indexOf(QLatin1Char(':')); colon >= 0)
        target.secretParts << target.secret.mid(colon + 1);
    const QUrl api = telegramApi();
    target.host = api.host().toLower();
    if (target.secret.isEmpty()) {
        target.refusal = QStringLiteral("aucun jeton de bot Telegram n'est réglé");
        return target;
    }
    if (!token.match(target.secret).hasMatch()) {
        target.refusal = QStringLiteral("le jeton du bot n'a pas la forme 123456789:ABC… que "
                                        "donne BotFather");
        return target;
    }
    if (!chat.match(target.chat).hasMatch()) {
        target.refusal = QStringLiteral("le numéro du groupe doit être un nombre (-100…) ou "
                                        "un @nom de canal");
        return target;
    }
    if (const QString refusal = addressRefusal(api); !refusal.isEmpty()) {
        target.refusal = refusal;
        return target;
    }
    // Plain http only for a relay on this machine.
    if (api.scheme() != QLatin1String("https") && !isLoopback(api)) {
        target.refusal = QStringLiteral("l'adresse de Telegram doit être en https");
        return target;
    }
    // The url is set only once every check has passed; a refused Telegram target keeps an empty
    // one.
    target.url = api;
    target.url.setPath(api.path() + QStringLiteral("/bot") + target.secret +
                       QStringLiteral("/sendMessage"));
    return target;
}

} // namespace

QString postServiceKey(PostService service) {
    return service == PostService::Discord ? QStringLiteral("discord") : QStringLiteral("telegram");
}

// The inverse of postServiceKey(). The match is exact, case included: "Discord" gives none.
std::optional<PostService> postServiceNamed(const QString& name) {
    if (name == QLatin1String("discord"))
        return PostService::Discord;
    if (name == QLatin1String("telegram"))
        return PostService::Telegram;
    return std::nullopt;
}

QString postServiceName(PostService service) {
    return service == PostService::Discord ? QStringLiteral("Discord") : QStringLiteral("Telegram");
}

PostTarget postTarget(PostService service, const PublicationSettings& settings) {
    return service == PostService::Discord ? discordTarget(settings) : telegramTarget(settings);
}

QString targetName(const PostTarget& target) {
    return target.host.isEmpty()
               ? postServiceName(target.service)
               : QStringLiteral("%1 (%2)").arg(postServiceName(target.service), target.host);
}

QString withoutSecret(QString text, const PostTarget& target) {
    for (const QString& part : target.secretParts) {
        // An empty setting leaves an empty entry in secretParts, and replacing an empty string
        // would put the mark between all the characters of the text.
        if (!part.isEmpty())
            text.replace(part, QStringLiteral("…"));
    }
    return text;
}

// For Telegram the text must already be escaped, as telegramMessages() returns it, because it is
// sent as HTML; a raw '<' in a name would be read as the start of a tag.
QByteArray postBody(const PostTarget& target, const QString& text) {
    QJsonObject body;
    if (target.service == PostService::Discord) {
        body.insert(QStringLiteral("content"), text);
        // No name can ping anyone, whatever it holds.
        body.insert(QStringLiteral("allowed_mentions"),
                    QJsonObject{{QStringLiteral("parse"), QJsonArray()}});
    } else {
        body.insert(QStringLiteral("chat_id"), target.chat);
        body.insert(QStringLiteral("text"), text);
        body.insert(QStringLiteral("parse_mode"), QStringLiteral("HTML"));
        body.insert(QStringLiteral("disable_web_page_preview"), true);
    }
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QString serviceAnswer(const QByteArray& body) {
    // A body that is not a JSON object gives an empty object here, and so an empty answer.
    // simplified() brings the text onto one line and 300 characters is the most that is kept,
    // since it ends up inside a message to the user.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    for (const char* key : {"message", "description"}) {
        const QString text = answer.value(QLatin1String(key)).toString().simplified();
        if (!text.isEmpty())
            return text.left(300);
    }
    return QString();
}

std::optional<qint64> retryAfterMs(const QByteArray& body, const QByteArray& retryAfterHeader) {
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    for (const QJsonValue& value :
         {answer.value(QStringLiteral("retry_after")), answer.value(QStringLiteral("parameters"))
                                                           .toObject()
                                                           .value(QStringLiteral("retry_after"))}) {
        // A missing, negative or non-numeric value falls through to the next source. Rounding goes
        // up so that the resend is not early: 1.2345 s becomes 1235 ms.
        if (value.isDouble() && value.toDouble() >= 0)
            return qint64(std::ceil(value.toDouble() * 1000));
    }
    bool ok = false;
    // Only the header's form in seconds is read; a date does not convert and gives none, on which
    // PostRun ends the run.
    const double seconds = retryAfterHeader.trimmed().toDouble(&ok);
    if (ok && seconds >= 0)
        return qint64(std::ceil(seconds * 1000));
    return std::nullopt;
}

} // namespace vemo
