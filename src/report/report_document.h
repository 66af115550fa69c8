#pragma once

#include "report/day_report.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vemo {

// What a piece of text says: gains show in green and losses in red where the format has
// colours.
enum class Tone { Plain, Gain, Loss };

// A run of text. user: it comes from a file or a member's name, and every format must show it
// as it is, never as markup.
struct Span {
    QString text;
    Tone tone = Tone::Plain;
    bool user = false;
};
using Line = std::vector<Span>;

// One part of the report, with its heading.
struct ReportBlock {
    enum class Kind { Lines, Table, List };
    Kind kind = Kind::Lines;
    QString heading;
    std::vector<Line> lines; // Lines and List: one entry a line
    // Table: the column headings, which columns hold numbers (right-aligned), one span a cell.
    QStringList headers;
    std::vector<bool> numeric;
    std::vector<std::vector<Span>> rows;
};

// The report as the formats write it: the title, then the parts that are not empty.
struct ReportDocument {
    Line title;
    std::vector<ReportBlock> blocks;
};

ReportDocument reportDocument(const DayReport& report);

// "Points de l'équipe", saying when they are the members' total rather than the team
// summary's.
QString teamPointsLabel(TeamPointsSource source);

// Whole numbers in French threes, signed ones with their sign ("+1 200", "-30").
QString frenchNumber(qint64 value);
QString signedFrenchNumber(qint64 value);
QString reportDate(const QDate& day);

// The plain text of a line, as the text format writes it.
QString plainText(const Line& line);

} // namespace vemo
