#pragma once

#include "report/report_document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vemo {

enum class ReportFormat { BBCode, Markdown, Html, Text };

// "bbcode", "markdown", "html", "texte"; none for any other name.
std::optional<ReportFormat> reportFormatNamed(const QString& name);
// By the file's extension: .bbcode, .md, .html (or .htm), .txt.
std::optional<ReportFormat> reportFormatOfFile(const QString& path);
QString reportFormatName(ReportFormat format);

// Forum BBCode, only the tags every forum has; tables as fixed-width [code] blocks, or
// [table] rows when the forum has them.
QString bbcodeReport(const ReportDocument& document, bool tables);

// Discord's limit on one message, in characters.
constexpr int kDiscordMessageLimit = 2000;
// Markdown for Discord, cut between lines into messages of at most kDiscordMessageLimit
// characters, between two parts where one ends in the second half of a message; a table cut
// in two is closed and opened again.
QStringList discordMessages(const ReportDocument& document);
// The messages one after the other, a line "--- message N ---" before each from the second.
QString joinDiscordMessages(const QStringList& messages);

// One standalone UTF-8 page: inline style, no script, nothing fetched; chartPng, when given,
// shown inline.
QString htmlReport(const ReportDocument& document, const QByteArray& chartPng);

// Plain text, tables aligned for a monospace font.
QString textReport(const ReportDocument& document);

// Table lines with their columns aligned: text left, numbers right, two blanks between.
QStringList alignedTable(const QStringList& headers, const std::vector<bool>& numeric,
                         const std::vector<QStringList>& rows);
// A table block's lines aligned so, each cell written by cellText (the escaping of the format).
QStringList alignedTable(const ReportBlock& block,
                         const std::function<QString(const Span& cell)>& cellText);

struct ReportOptions {
    bool bbcodeTables = false;
    QByteArray chartPng; // for the page
};
// The file's bytes, UTF-8.
QByteArray reportBytes(const ReportDocument& document, ReportFormat format,
                       const ReportOptions& options);

} // namespace vemo
