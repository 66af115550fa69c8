#pragma once

#include "formats/refusal_text.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace vemo {

// One member of the day as the import stores it in today's ranking.
struct DayRow {
    qint32 pos = 0;
    qint32 folding = 0;
    QString plieur;
    QString points; // stored as text, as the file gives it (a summary gives bare digits)
    QString wu;
    qint64 line = 0; // where it stands in the file, from 1
};

// A daily file read as a stream of rows, whatever its format (a Vemo list, an official
// summary, plain or compressed). The import pulls rows one by one inside its transaction, so
// memory does not grow with the file; a refusal found late (a damaged stream, a list cut short)
// ends the stream and the import rolls back.
class DaySource {
public:
    virtual ~DaySource() = default;

    // The next row, in the order today's ranking stores them. False at the end of the rows,
    // or when the file is refused (then refused() is true).
    virtual bool next(DayRow& row) = 0;

    // Set once next() returned false.
    virtual bool refused() const = 0;
    // The French reason of the refusal, naming the file, the line and the fault. It stands
    // for this file alone: a caller refusing it for the whole base adds withBaseUnchanged().
    virtual QString refusalReason() const = 0;
    // The window's text of the refusal, for the whole base.
    virtual QString refusalMessage() const { return withBaseUnchanged(refusalReason()); }
    // The line at fault, from 1; 0 when the file could not be read at all.
    virtual qint64 refusalLine() const = 0;

    // The day's date text as today's date row stores it; known once next() returned false
    // without a refusal.
    virtual QString date() const = 0;
    // The instant line 1 gives, in UTC, known with date(); invalid for a format that gives
    // none (a Vemo list). A listing with an instant is an update of the history.
    virtual QDateTime instant() const { return {}; }

    // The official team summary, which holds no member: the source refuses it as a ranking
    // and the caller hands the file to the team import instead.
    virtual bool isTeamSummary() const { return false; }

    // Whether a row's folding is the donor's rank among all donors (an official summary); a
    // Vemo list's second number is the list's own.
    virtual bool ranksAllDonors() const { return false; }

    // Rows the format lets the import step over (an official summary's unreadable rows), and
    // the first such line; 0 for a Vemo list, which refuses the file instead.
    virtual qint64 skippedRows() const { return 0; }
    virtual qint64 firstSkippedLine() const { return 0; }

    // How far the reading has gone, for a progress bar: bytes of the file read so far and the
    // file's size (0 when unknown).
    virtual qint64 bytesRead() const = 0;
    virtual qint64 totalBytes() const = 0;

    // For a format read whole before its first row comes (an official summary): called on the
    // thread that calls next(), as the file is read, once its head has been accepted. A format
    // read as the rows come reports nothing here: its bytesRead() follows the rows.
    using ReadProgress = std::function<void(qint64 bytesRead, qint64 totalBytes)>;
    // Taken by value: the formats that report keep it.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void setReadProgress(ReadProgress) {}
};

} // namespace vemo
