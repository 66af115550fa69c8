/*
 * Turns the day's report and alerts into the texts to send to one service. postParts() builds up
 * to two documents, the report first, and hands each to the Discord writer or, as plain text, to
 * telegramMessages(). Each document is split on its own, so the alerts begin a message of their
 * own. The list may come out empty, and PostRun then finishes without sending anything.
 */
#include "publish/post_parts.h"

#include "report/report_formats.h"

namespace vemo {

namespace {

const QString kOpen = QStringLiteral("<pre>");
const QString kClose = QStringLiteral("</pre>");

// The longest start of line whose escaped form fits in room, never splitting a character.
qsizetype fittingLength(const QString& line, qsizetype room) {
    // used counts escaped characters, at counts those of the line as given: a room of 4085 takes
    // 1021 '<', each four characters once escaped, since 1022 would need 4088.
    qsizetype used = 0;
    qsizetype at = 0;
    while (at < line.size()) {
        const qsizetype width = line.at(at).isHighSurrogate() && at + 1 < line.size() ? 2 : 1;
        const qsizetype escaped = telegramEscaped(line.mid(at, width)).size();
        if (used + escaped > room)
            break;
        used += escaped;
        at += width;
    }
    // At least 1 even when nothing fits, so that the caller's loop shortens its line at each turn
    // and ends.
    return qMax<qsizetype>(at, 1);
}

} // namespace

ReportDocument alertsDocument(const DayAlerts& alerts) {
    ReportDocument document;
    document.title.push_back(
        Span{QStringLiteral("Alertes du %1").arg(reportDate(alerts.day)), Tone::Plain, false});
    if (alerts.alerts.empty())
        return document;
    ReportBlock block;
    block.kind = ReportBlock::Kind::List;
    block.heading =
        alerts.alerts.size() == 1
            ? QStringLiteral("1 alerte")
            : QStringLiteral("%1 alertes").arg(frenchNumber(qint64(alerts.alerts.size())));
    // An alert's line holds a member's name: shown as it is, never as markup.
    for (const Alert& alert : alerts.alerts)
        block.lines.push_back(Line{Span{alert.text, Tone::Plain, true}});
    document.blocks.push_back(std::move(block));
    return document;
}

QString telegramEscaped(const QString& text) {
    QString out = text;
    // The ampersand goes first: replaced last, it would escape the ones the other two lines put
    // in.
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

QStringList telegramMessages(const QString& text) {
    // 4096 less the 5 and 6 characters of the two tags leaves 4085 for escaped text.
    const qsizetype room = kTelegramMessageLimit - kOpen.size() - kClose.size();
    QStringList messages;
    QString current;
    const auto finish = [&] {
        while (current.endsWith(QLatin1Char('\n')))
            current.chop(1);
        if (!current.trimmed().isEmpty())
            messages << kOpen + current + kClose;
        current.clear();
    };
    for (QString line : text.split(QLatin1Char('\n'))) {
        // What was gathered goes out first, to keep the order. The raw line is cut and each piece
        // escaped afterwards, so no entity is split; the last piece may share its message with the
        // lines that follow.
        while (!line.isEmpty() && telegramEscaped(line).size() > room) {
            finish();
            const qsizetype cut = fittingLength(line, room);
            current = telegramEscaped(line.left(cut));
            finish();
            line = line.mid(cut);
        }
        const QString escaped = telegramEscaped(line);
        // The 1 is the line break that would join the two.
        if (!current.isEmpty() && current.size() + 1 + escaped.size() > room)
            finish();
        if (current.isEmpty() && escaped.trimmed().isEmpty())
            continue; // no message starts with a blank line
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + escaped;
    }
    finish();
    return messages;
}

QStringList postParts(PostService service, const DayReport& report, const DayAlerts& alerts,
                      PostContent content) {
    QStringList parts;
    const bool withReport = content != PostContent::Alerts;
    const bool withAlerts = content != PostContent::Report && !alerts.alerts.empty();
    std::vector<ReportDocument> documents;
    if (withReport)
        documents.push_back(reportDocument(report));
    if (withAlerts)
        documents.push_back(alertsDocument(alerts));
    for (const ReportDocument& document : documents)
        parts << (service == PostService::Discord ? discordMessages(document)
                                                  : telegramMessages(textReport(document)));
    return parts;
}

} // namespace vemo
