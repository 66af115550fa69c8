#pragma once

#include "formats/daily_format.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace vemo {

// Which of the two official summaries a download should be.
enum class SummaryKind { Users, Teams };

// What checking a downloaded file found.
struct SummaryCheck {
    QString fault;    // the French cause when the file cannot be imported; empty when sound
    QString dateText; // the listing's date as today's date row stores it
};

// Compressed bytes read of total; false stops the check (the file is then refused).
using CheckProgress = std::function<bool(qint64 read, qint64 total)>;

// Reads a downloaded file whole before anything is imported: a bzip2 stream sound to its end
// (a cut download fails here) and no larger than kMaxDecodedBytes, line 1 the summary's date
// and time, line 2 the header of the kind expected, each ended within kMaxHeadLineBytes (a
// wrong head is refused as soon as it is read). An HTML page (a portal, an error page) is
// said to be one. Runs on any thread.
SummaryCheck checkDownloadedSummary(const QString& path, SummaryKind kind,
                                    const CheckProgress& progress = {});

} // namespace vemo
