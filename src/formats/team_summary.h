#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace vemo {

// One record of the team summary: a team's number and score, and where its bytes begin (from
// the first byte scanned). The rest of it (name, work units, line) is read again from its bytes
// when asked for (teamRecordText()): the import keeps a couple of hundred records of the file's
// hundred thousand and more, and a small record keeps the whole file's scan quick.
struct TeamRecord {
    qint64 score = 0;
    qint64 at = 0;
    quint32 team = 0;
};

// What a record holds besides its number and score.
struct TeamRecordText {
    QByteArrayView name;
    qint64 wu = 0;
    int lines = 0; // physical lines
};
// bytes: those the record was scanned in.
TeamRecordText teamRecordText(QByteArrayView bytes, const TeamRecord& record);
// The number of the record's first physical line, the bytes' first being firstLine.
qint64 teamRecordLine(QByteArrayView bytes, qint64 firstLine, const TeamRecord& record);

// Line 2 of the team summary: exactly "team<TAB>teamname<TAB>score<TAB>wu".
bool isTeamSummaryHeader(QByteArrayView line);

// A record may span this many physical lines at most (a name holding line breaks).
constexpr int kTeamRecordMaxLines = 6;

// The records of a team summary's bytes from line 3 on (the whole rest of the file). A record
// is read by joining physical lines (ended by LF) until its first field and its last two are
// whole numbers, the name being what lies between them, TABs and line breaks included. A line
// that cannot begin a record, or that no six lines complete, is stepped over and counted; so is
// a team given again. firstLine: the number of the bytes' first line.
struct TeamScan {
    std::vector<TeamRecord> records; // in file order
    qint64 skipped = 0;
    qint64 firstSkippedLine = 0;
    qint64 lines = 0; // physical lines read
};
void scanTeamRecords(QByteArrayView bytes, qint64 firstLine, TeamScan& scan);
// The same on several threads, for bytes large enough to be worth it.
void scanTeamRecords(QByteArrayView bytes, qint64 firstLine, TeamScan& scan, int threads);

enum class TeamSummaryFault {
    None,
    CannotOpen,
    ReadError,
    NotTimestamp, // line 1 is not the summary's date and time
    NoHeader,     // the file ends after line 1
    BadHeader,    // line 2 is not the team summary's header
    Damaged,      // the compressed stream is damaged or cut short
    NoOwnTeam,    // the team followed is not in the file
    NoTeamRank,   // the team followed is team 0, which has no rank
    TooLarge,     // more decoded bytes than kMaxTeamSummaryBytes
};

// The decoded bytes a team summary may hold (the real one holds about ten megabytes): it is
// read whole, so a larger one (a compression bomb) is refused before memory runs out.
constexpr qint64 kMaxTeamSummaryBytes = qint64(32) << 20;

// The official Folding@Home daily team summary (daily_team_summary.txt, plain or compressed
// with bzip2, recognised by its content), read whole in one pass: the instant of line 1 and
// every readable record.
class TeamSummaryFile {
public:
    // decodingThreads: threads decoding a compressed file; 0 lets the machine decide.
    explicit TeamSummaryFile(const QString& path, int decodingThreads = 0);
    // On an open device; name is what the messages call it.
    TeamSummaryFile(QIODevice& device, const QString& name, int decodingThreads = 0);
    ~TeamSummaryFile();
    TeamSummaryFile(const TeamSummaryFile&) = delete;
    TeamSummaryFile& operator=(const TeamSummaryFile&) = delete;

    // Reads the file; ownTeam, when given, must be among its records. False when the file is
    // refused (refusalMessage() says why). Called once.
    using Progress = std::function<void(qint64 bytesRead, qint64 totalBytes)>;
    bool read(std::optional<quint32> ownTeam, const Progress& progress = {});

    TeamSummaryFault fault() const { return m_fault; }
    qint64 faultLine() const { return m_faultLine; }
    QString refusalMessage() const;
    // The reason alone, without what became of the base.
    QString refusalReason() const;
    const QString& name() const { return m_name; }

    const QDateTime& instant() const { return m_instant; }
    // The day's date text as the member import stores it (local time).
    QString dateText() const;
    const std::vector<TeamRecord>& records() const { return m_scan.records; }
    TeamRecordText recordText(const TeamRecord& record) const {
        return teamRecordText(m_bytes, record);
    }
    qint64 recordLine(const TeamRecord& record) const { return teamRecordLine(m_bytes, 1, record); }
    qint64 skippedRecords() const { return m_scan.skipped; }
    qint64 firstSkippedLine() const { return m_scan.firstSkippedLine; }
    bool compressed() const { return m_compressed; }

private:
    void refuse(TeamSummaryFault fault, qint64 line, const QString& detail = QString());
    bool readBytes(const Progress& progress);

    std::unique_ptr<QIODevice> m_file;
    QIODevice* m_device = nullptr;
    QString m_name;
    int m_decodingThreads;
    QByteArray m_bytes; // the whole decoded file
    TeamScan m_scan;
    QDateTime m_instant;
    bool m_compressed = false;
    TeamSummaryFault m_fault = TeamSummaryFault::None;
    qint64 m_faultLine = 0;
    QString m_faultDetail;
};

} // namespace vemo
