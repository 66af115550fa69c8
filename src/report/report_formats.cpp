#include "report/report_formats.h"

#include <QFileInfo>
#include <algorithm>
#include <unicode/uchar.h>

namespace vemo {

std::optional<ReportFormat> reportFormatNamed(const QString& name) {
    if (name == QLatin1String("bbcode"))
        return ReportFormat::BBCode;
    if (name == QLatin1String("markdown"))
        return ReportFormat::Markdown;
    if (name == QLatin1String("html"))
        return ReportFormat::Html;
    if (name == QLatin1String("texte"))
        return ReportFormat::Text;
    return std::nullopt;
}

std::optional<ReportFormat> reportFormatOfFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bbcode"))
        return ReportFormat::BBCode;
    if (suffix == QLatin1String("md"))
        return ReportFormat::Markdown;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ReportFormat::Html;
    if (suffix == QLatin1String("txt"))
        return ReportFormat::Text;
    return std::nullopt;
}

QString reportFormatName(ReportFormat format) {
    switch (format) {
    case ReportFormat::BBCode:
        return QStringLiteral("bbcode");
    case ReportFormat::Markdown:
        return QStringLiteral("markdown");
    case ReportFormat::Html:
        return QStringLiteral("html");
    case ReportFormat::Text:
        break;
    }
    return QStringLiteral("texte");
}

namespace {

// The columns a text takes in a monospace font: a wide character (Chinese, Japanese, Korean,
// most emoji) takes two, a combining accent, a zero-width space or joiner none.
qsizetype shownWidth(const QString& text) {
    qsizetype width = 0;
    for (const uint c : text.toUcs4()) {
        const auto kind = u_charType(UChar32(c));
        if (kind == U_NON_SPACING_MARK || kind == U_ENCLOSING_MARK || kind == U_FORMAT_CHAR)
            continue;
        const int east = u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH);
        width += east == U_EA_WIDE || east == U_EA_FULLWIDTH ? 2 : 1;
    }
    return width;
}

} // namespace

QStringList alignedTable(const QStringList& headers, const std::vector<bool>& numeric,
                         const std::vector<QStringList>& rows) {
    std::vector<qsizetype> widths(size_t(headers.size()), 0);
    for (qsizetype c = 0; c < headers.size(); ++c)
        widths[size_t(c)] = shownWidth(headers[c]);
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size() && c < headers.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], shownWidth(row[c]));
    }
    const auto lineOf = [&](const QStringList& cells) {
        QString line;
        for (qsizetype c = 0; c < headers.size(); ++c) {
            const QString cell = c < cells.size() ? cells[c] : QString();
            const bool right = size_t(c) < numeric.size() && numeric[size_t(c)];
            if (c > 0)
                line += QStringLiteral("  ");
            const QString blanks(widths[size_t(c)] - shownWidth(cell), QLatin1Char(' '));
            line += right ? blanks + cell : cell + blanks;
        }
        // No blanks at the end of a line.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        return line;
    };
    QStringList lines{lineOf(headers)};
    for (const QStringList& row : rows)
        lines << lineOf(row);
    return lines;
}

QStringList alignedTable(const ReportBlock& block,
                         const std::function<QString(const Span& cell)>& cellText) {
    std::vector<QStringList> rows;
    rows.reserve(block.rows.size());
    for (const std::vector<Span>& row : block.rows) {
        QStringList cells;
        for (const Span& cell : row)
            cells << cellText(cell);
        rows.push_back(cells);
    }
    return alignedTable(block.headers, block.numeric, rows);
}

QString textReport(const ReportDocument& document) {
    const QString title = plainText(document.title);
    QString text = title + QLatin1Char('\n') + QString(shownWidth(title), QLatin1Char('=')) +
                   QLatin1Char('\n');
    for (const ReportBlock& block : document.blocks) {
        text += QLatin1Char('\n') + block.heading + QLatin1Char('\n') +
                QString(block.heading.size(), QLatin1Char('-')) + QLatin1Char('\n');
        switch (block.kind) {
        case ReportBlock::Kind::Lines:
            for (const Line& line : block.lines)
                text += plainText(line) + QLatin1Char('\n');
            break;
        case ReportBlock::Kind::List:
            for (const Line& line : block.lines)
                text += QStringLiteral("- ") + plainText(line) + QLatin1Char('\n');
            break;
        case ReportBlock::Kind::Table:
            for (const QString& line :
                 alignedTable(block, [](const Span& cell) { return cell.text; }))
                text += line + QLatin1Char('\n');
            break;
        }
    }
    return text;
}

QByteArray reportBytes(const ReportDocument& document, ReportFormat format,
                       const ReportOptions& options) {
    switch (format) {
    case ReportFormat::BBCode:
        return bbcodeReport(document, options.bbcodeTables).toUtf8();
    case ReportFormat::Markdown:
        return joinDiscordMessages(discordMessages(document)).toUtf8();
    case ReportFormat::Html:
        return htmlReport(document, options.chartPng).toUtf8();
    case ReportFormat::Text:
        break;
    }
    return textReport(document).toUtf8();
}

} // namespace vemo
