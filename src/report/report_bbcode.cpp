#include "report/report_formats.h"

namespace vemo {

namespace {

// BBCode has no escape: a zero-width space after every "[" keeps a tag in a name from being
// one, and the name reads the same.
QString guarded(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('['), QStringLiteral("[\u200B"));
    return out;
}

QString colour(Tone tone) {
    return tone == Tone::Gain ? QStringLiteral("#008000") : QStringLiteral("#cc0000");
}

// A span as text: only the member's text needs guarding.
QString spanText(const Span& cell) {
    return cell.user ? guarded(cell.text) : cell.text;
}

QString spanCode(const Span& span) {
    QString text = spanText(span);
    if (span.tone == Tone::Plain || text.isEmpty())
        return text;
    return QStringLiteral("[color=%1]%2[/color]").arg(colour(span.tone), text);
}

QString lineCode(const Line& line) {
    QString text;
    for (const Span& span : line)
        text += spanCode(span);
    return text;
}

} // namespace

QString bbcodeReport(const ReportDocument& document, bool tables) {
    QString text =
        QStringLiteral("[b][u]") + lineCode(document.title) + QStringLiteral("[/u][/b]\n");
    for (const ReportBlock& block : document.blocks) {
        text += QStringLiteral("\n[b]") + block.heading + QStringLiteral("[/b]\n");
        switch (block.kind) {
        case ReportBlock::Kind::Lines:
            for (const Line& line : block.lines)
                text += lineCode(line) + QLatin1Char('\n');
            break;
        case ReportBlock::Kind::List:
            text += QStringLiteral("[list]\n");
            for (const Line& line : block.lines)
                text += QStringLiteral("[*]") + lineCode(line) + QLatin1Char('\n');
            text += QStringLiteral("[/list]\n");
            break;
        case ReportBlock::Kind::Table:
            if (tables) {
                text += QStringLiteral("[table]\n[tr]");
                for (const QString& header : block.headers)
                    text += QStringLiteral("[td][b]") + header + QStringLiteral("[/b][/td]");
                text += QStringLiteral("[/tr]\n");
                for (const std::vector<Span>& row : block.rows) {
                    text += QStringLiteral("[tr]");
                    for (const Span& cell : row)
                        text += QStringLiteral("[td]") + spanCode(cell) + QStringLiteral("[/td]");
                    text += QStringLiteral("[/tr]\n");
                }
                text += QStringLiteral("[/table]\n");
            } else {
                // A code block shows no colours; its columns line up.
                text += QStringLiteral("[code]\n");
                for (const QString& line : alignedTable(block, spanText))
                    text += line + QLatin1Char('\n');
                text += QStringLiteral("[/code]\n");
            }
            break;
        }
    }
    return text;
}

} // namespace vemo
