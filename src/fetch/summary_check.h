#pragma once

#include <QString>

namespace vemo {

// Which of the two official summaries a download should be.
enum class SummaryKind { Users, Teams };

// What checking a downloaded file found.
struct SummaryCheck {
    QString fault;    // the French cause when the file cannot be imported; empty when sound
    QString dateText; // the listing's date as today's date row stores it
};

// Reads a downloaded file whole before anything is imported: a bzip2 stream sound to its end
// (a cut download fails here), line 1 the summary's date and time, line 2 the header of the
// kind expected. An HTML page (a portal, an error page) is said to be one.
SummaryCheck checkDownloadedSummary(const QString& path, SummaryKind kind);

} // namespace vemo
