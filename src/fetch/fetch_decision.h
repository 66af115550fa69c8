#pragma once

#include "fetch/fetch_run.h"

#include <QString>

namespace vemo {

// What the base says of one file a download brought (a failed download imports nothing and is
// not asked about).
struct FetchedFile {
    DownloadOutcome outcome = DownloadOutcome::Fetched; // Fetched or NotModified
    SummaryKind kind = SummaryKind::Users;
    QString listingDate;      // the file's date (Fetched)
    QString todayDate;        // today's listing in the base (the user file)
    bool teamDayHeld = false; // the base holds the team day of the file's date (the team file)
};

enum class FetchVerdict { Import, NothingNew };

// The one decision of the window and of the headless download, file by file: import it, or
// there is nothing new (an unchanged file, the listing already today's or older than it, a
// team day already held). The mark (ETag, Last-Modified) of a file is kept once its import has
// committed, or at once when the base already holds that file's day; never for a file refused
// or left out (a stale mirror's older listing), so that it is fetched again next time.
struct FetchDecision {
    FetchVerdict verdict = FetchVerdict::Import;
    QString why;             // NothingNew: why, in French, after "Rien de nouveau à ADRESSE : "
    bool markAnyway = false; // NothingNew: the base holds this file's day, so its mark is kept
};
FetchDecision decideFetchedFile(const FetchedFile& file);

// Whether the mark of a decided file is written: imported is whether its import committed.
inline bool keepsMark(const FetchDecision& decision, bool imported) {
    return decision.verdict == FetchVerdict::Import ? imported : decision.markAnyway;
}

// "Rien de nouveau à ADRESSE : why." (the address without its user information).
QString nothingNewText(const QString& url, const QString& why);

} // namespace vemo
