#include "report/report_formats.h"

#include "common/text_rules.h"

namespace vemo {

namespace {

const QString kFence = QStringLiteral("```");

// A mention needs "@" right before the name: a zero-width space between keeps it text.
QString withoutMentions(QString text) {
    text.replace(QLatin1Char('@'), QStringLiteral("@\u200B"));
    return text;
}

// Outside code: a backslash before every character Markdown or a link could take.
QString escaped(const QString& text) {
    static const QString kMarkup = QStringLiteral("\\*_~`|<>[]()#:-+.!");
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (kMarkup.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return withoutMentions(out);
}

// Inside a code block nothing is markup but the fence: a zero-width space after each
// backquote keeps three of them from closing the block.
QString inCode(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('`'), QStringLiteral("`\u200B"));
    return withoutMentions(out);
}

QString codeCell(const Span& cell) {
    return cell.user ? inCode(cell.text) : cell.text;
}

QString lineText(const Line& line) {
    QString text;
    for (const Span& span : line)
        text += span.user ? escaped(span.text) : span.text;
    return text;
}

// The room of one line in a message: a message may also have to open and close a code block.
constexpr qsizetype kLineRoom = kDiscordMessageLimit - 2 * 4;

// The line between its markup, made to fit a message: when it is too long, its longest names
// are cut (between grapheme clusters, an ellipsis after them), never the markup around them.
QString fitted(Line line, const QString& before = QString(), const QString& after = QString()) {
    for (;;) {
        QString text = before + lineText(line) + after;
        const qsizetype excess = characterCount(text) - kLineRoom;
        if (excess <= 0)
            return text;
        Span* longest = nullptr;
        for (Span& span : line) {
            if (span.user && (!longest || span.text.size() > longest->text.size()))
                longest = &span;
        }
        if (!longest || longest->text.isEmpty())
            return cutToCharacters(text, kLineRoom);
        // Escapes make a name longer in the message than in itself: cut at least that much
        // of it, and try again.
        const qsizetype keep = characterCount(longest->text) - excess - 1;
        longest->text = cutToCharacters(longest->text, keep) + QStringLiteral("…");
        if (keep <= 0)
            longest->user = false;
    }
}

// The report's lines; a line of a code block is marked so that a cut closes the block.
struct MarkdownLine {
    QString text;
    bool code = false;
};

std::vector<MarkdownLine> markdownLines(const ReportDocument& document) {
    std::vector<MarkdownLine> lines;
    lines.push_back({fitted(document.title, QStringLiteral("**"), QStringLiteral("**"))});
    for (const ReportBlock& block : document.blocks) {
        lines.push_back({QString()});
        lines.push_back({QStringLiteral("**") + block.heading + QStringLiteral("**")});
        switch (block.kind) {
        case ReportBlock::Kind::Lines:
            for (const Line& line : block.lines)
                lines.push_back({fitted(line)});
            break;
        case ReportBlock::Kind::List:
            for (const Line& line : block.lines)
                lines.push_back({fitted(line, QStringLiteral("- "))});
            break;
        case ReportBlock::Kind::Table:
            lines.push_back({kFence});
            for (const QString& line : alignedTable(block, codeCell))
                lines.push_back({line, true});
            lines.push_back({kFence});
            break;
        }
    }
    return lines;
}

} // namespace

QStringList discordMessages(const ReportDocument& document) {
    QStringList messages;
    QString current;
    bool currentInCode = false; // current has opened a code block it has not closed
    const auto finish = [&] {
        if (currentInCode)
            current += QLatin1Char('\n') + kFence;
        while (current.endsWith(QLatin1Char('\n')))
            current.chop(1);
        if (!current.trimmed().isEmpty())
            messages << current;
        current.clear();
    };
    for (const MarkdownLine& line : markdownLines(document)) {
        // Lengths as Discord counts them: code points. A line too long for a message (a code
        // block's row) is cut where it must, between grapheme clusters.
        const QString text = cutToCharacters(line.text, kLineRoom);
        const bool fence = !line.code && text == kFence;
        const bool opens = fence && !currentInCode;
        const bool closes = fence && currentInCode;
        // Room for the closing fence whenever the line leaves a block open.
        const qsizetype closing = (currentInCode && !closes) || opens ? kFence.size() + 1 : 0;
        const auto tooLong = [&] {
            const qsizetype wanted = (current.isEmpty() ? 0 : characterCount(current) + 1) +
                                     characterCount(text) + closing;
            return !current.isEmpty() && wanted > kDiscordMessageLimit;
        };
        // Cut between two parts when one ends late enough in the message: the part being
        // written then starts the next message whole. No blank line is inside a code block.
        if (tooLong()) {
            const qsizetype blank = current.lastIndexOf(QLatin1String("\n\n"));
            if (blank >= 0 &&
                characterCount(QStringView(current).first(blank)) >= kDiscordMessageLimit / 2) {
                const QString carried = current.mid(blank + 2);
                const bool carriedInCode = currentInCode;
                current.truncate(blank);
                currentInCode = false;
                finish();
                current = carried;
                currentInCode = carriedInCode;
            }
        }
        if (tooLong()) {
            const bool wasInCode = currentInCode;
            finish();
            currentInCode = false;
            if (closes)
                continue; // finish() closed the block
            if (wasInCode) {
                current = kFence;
                currentInCode = true;
            }
        }
        if (fence)
            currentInCode = !currentInCode;
        if (current.isEmpty() && text.isEmpty())
            continue; // no message starts with a blank line
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    }
    finish();
    return messages;
}

QString joinDiscordMessages(const QStringList& messages) {
    QString text;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("--- message %1 ---\n").arg(i + 1);
        text += messages[i] + QLatin1Char('\n');
    }
    return text;
}

} // namespace vemo
