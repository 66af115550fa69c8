#pragma once

#include "alerts/day_alerts.h"
#include "publish/post_service.h"
#include "publish/publication_settings.h"
#include "report/day_report.h"
#include "report/report_document.h"

#include <QString>
#include <QStringList>

namespace vemo {

// Telegram's limit on one message, in characters.
constexpr int kTelegramMessageLimit = 4096;

// The alerts as a document the report's writers write: a title with the day, one list.
// Empty (no block) when there is no alert.
ReportDocument alertsDocument(const DayAlerts& alerts);

// Text escaped for Telegram's HTML: <, > and &.
QString telegramEscaped(const QString& text);

// Plain text as Telegram messages: escaped, in a monospace block so that the tables stay
// aligned, cut between lines into messages of at most kTelegramMessageLimit characters (a
// line too long for one is cut where it must, never inside a character).
QStringList telegramMessages(const QString& text);

// The day's post for a service, message by message in sending order: the report's (Discord
// Markdown, or the text report for Telegram), then the alerts' when content asks for them and
// there are any.
QStringList postParts(PostService service, const DayReport& report, const DayAlerts& alerts,
                      PostContent content);

} // namespace vemo
