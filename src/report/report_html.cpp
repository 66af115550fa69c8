#include "report/report_formats.h"

namespace vemo {

namespace {

// Qt's escaping, and the apostrophe too: a text may stand inside an attribute.
QString entities(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString spanHtml(const Span& span) {
    // Every text is written as entities, ours too: nothing in a page is taken as markup.
    QString text = entities(span.text);
    if (span.tone == Tone::Plain || text.isEmpty())
        return text;
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(span.tone == Tone::Gain ? QLatin1String("#1a7f37") : QLatin1String("#c62828"), text);
}

QString lineHtml(const Line& line) {
    QString text;
    for (const Span& span : line)
        text += spanHtml(span);
    return text;
}

const QString kCell = QStringLiteral("padding:2px 10px;border-bottom:1px solid #ddd;");

} // namespace

QString htmlReport(const ReportDocument& document, const QByteArray& chartPng) {
    QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n</head>\n"
                       "<body style=\"font-family:sans-serif;color:#222;background:#fff;"
                       "margin:20px;\">\n<h1 style=\"font-size:1.4em;\">%1</h1>\n")
            .arg(entities(plainText(document.title)));
    for (const ReportBlock& block : document.blocks) {
        page += QStringLiteral("<h2 style=\"font-size:1.15em;margin-top:1.2em;\">%1</h2>\n")
                    .arg(entities(block.heading));
        switch (block.kind) {
        case ReportBlock::Kind::Lines:
            page += QStringLiteral("<p style=\"line-height:1.5;\">\n");
            for (size_t i = 0; i < block.lines.size(); ++i)
                page +=
                    lineHtml(block.lines[i]) +
                    (i + 1 < block.lines.size() ? QStringLiteral("<br>\n") : QStringLiteral("\n"));
            page += QStringLiteral("</p>\n");
            break;
        case ReportBlock::Kind::List:
            page += QStringLiteral("<ul>\n");
            for (const Line& line : block.lines)
                page += QStringLiteral("<li>") + lineHtml(line) + QStringLiteral("</li>\n");
            page += QStringLiteral("</ul>\n");
            break;
        case ReportBlock::Kind::Table: {
            page += QStringLiteral("<table style=\"border-collapse:collapse;\">\n<tr>");
            for (qsizetype c = 0; c < block.headers.size(); ++c)
                page += QStringLiteral("<th style=\"%1text-align:%2;\">%3</th>")
                            .arg(kCell,
                                 block.numeric[size_t(c)] ? QLatin1String("right")
                                                          : QLatin1String("left"),
                                 entities(block.headers[c]));
            page += QStringLiteral("</tr>\n");
            for (const std::vector<Span>& row : block.rows) {
                page += QStringLiteral("<tr>");
                for (size_t c = 0; c < row.size(); ++c)
                    page += QStringLiteral("<td style=\"%1text-align:%2;\">%3</td>")
                                .arg(kCell,
                                     c < block.numeric.size() && block.numeric[c]
                                         ? QLatin1String("right")
                                         : QLatin1String("left"),
                                     spanHtml(row[c]));
                page += QStringLiteral("</tr>\n");
            }
            page += QStringLiteral("</table>\n");
            break;
        }
        }
    }
    if (!chartPng.isEmpty())
        page += QStringLiteral("<h2 style=\"font-size:1.15em;margin-top:1.2em;\">Points gagnés "
                               "par jour</h2>\n<img alt=\"Points gagnés par jour\" "
                               "style=\"max-width:100%;height:auto;\" src=\"data:image/png;"
                               "base64,") +
                QString::fromLatin1(chartPng.toBase64()) + QStringLiteral("\">\n");
    page += QStringLiteral("</body>\n</html>\n");
    return page;
}

} // namespace vemo
