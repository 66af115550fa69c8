// Feeds arbitrary bytes to the daily file reader and compares what it gives with a model of
// the reading rules written on the whole text at once (lines cut from the whole buffer, each
// decoded whole, then split as text), so that the reader, which works on bytes one line at a
// time, must agree with the rules as written. Whatever the reader gives is then imported into a
// scratch database: a refused file must leave every table as it was, an accepted one must be
// stored exactly as read, and the comparison with the previous day (its number reading,
// sorting and CSV) must take whatever the two days hold.
#include "common/calendar_day.h"
#include "common/windows1252.h"
#include "formats/line_reader.h"
#include "formats/text_encoding.h"
#include "formats/vemo_file.h"
#include "formats/vemo_list_source.h"
#include "fuzz_support.h"
#include "import/import_run.h"
#include "progression/progression.h"
#include "progression/progression_csv.h"
#include "progression/progression_table.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/rankings_store.h"
#include "store/store_error.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

struct Scratch {
    QTemporaryDir dir;
    std::unique_ptr<vemo::Database> db;
    Scratch() { db = openScratchDatabase(dir); }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// The first row of each member, in storage order: a name given twice is one member.
std::vector<const vemo::RankingRow*> firstRowsOf(const std::vector<vemo::RankingRow>& rows) {
    std::vector<const vemo::RankingRow*> first;
    QSet<QString> seen;
    for (const vemo::RankingRow& row : rows)
        if (!seen.contains(row.plieur)) {
            seen.insert(row.plieur);
            first.push_back(&row);
        }
    return first;
}

void compareWithPreviousDay(vemo::Database& db, const std::vector<vemo::RankingRow>& today,
                            const std::vector<vemo::RankingRow>& yesterday) {
    const vemo::Progression progression = vemo::readProgression(db);
    const std::vector<const vemo::RankingRow*> members = firstRowsOf(today);
    check(progression.rows.size() == members.size());
    for (size_t i = 0; i < members.size(); ++i)
        check(progression.rows[i].plieur == members[i]->plieur &&
              progression.rows[i].qvRef == members[i]->qvRef);
    // Every member of either day is matched once, new, or departed.
    qint64 matched = 0;
    for (const vemo::ProgressionRow& row : progression.rows)
        matched += row.isNew() ? 0 : 1;
    check(matched + progression.totals.newcomers == qint64(members.size()));
    check(matched + progression.totals.departed == qint64(firstRowsOf(yesterday).size()));
    for (int c = 0; c < vemo::kProgressionColumnCount; ++c) {
        const auto column = vemo::ProgressionColumn(c);
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const std::vector<int> sorted = vemo::sortProgression(progression, column, order);
            check(sorted.size() == members.size());
        }
        for (const vemo::ProgressionRow& row : progression.rows)
            (void)vemo::progressionCell(row, column, vemo::NumberStyle::Grouped);
    }
    const std::vector<int> largest = vemo::largestGains(progression, 15);
    check(largest.size() <= 15);
    const QByteArray csv = vemo::progressionCsv(progression);
    check(csv.startsWith("\xEF\xBB\xBF"));
}

// What the rules say of a file: its rows and date, or the reason and line of its refusal.
struct Expected {
    std::optional<vemo::RefusalReason> refusal;
    qint64 line = 0;
    std::vector<vemo::DayRow> rows;
    QString date;
};

class Model {
public:
    explicit Model(const QByteArray& bytes) : m_bytes(bytes) {}

    Expected read() {
        switch (vemo::inspectHead(
            QByteArrayView(m_bytes).first(qMin<qsizetype>(m_bytes.size(), 4096)))) {
        case vemo::FileHead::Utf16:
            return refuse(vemo::RefusalReason::Utf16, 1);
        case vemo::FileHead::LfLineEnds:
            return refuse(vemo::RefusalReason::LfLineEnds, 1);
        case vemo::FileHead::Utf8Mark:
            m_marked = true;
            break;
        case vemo::FileHead::Plain:
            break;
        }
        const QByteArray body = m_marked ? m_bytes.mid(3) : m_bytes;
        m_utf8 = m_marked || (body.isValidUtf8() && hasHighByte(body));
        cutLines(body);

        std::optional<QString> text = line(0, vemo::RefusalReason::NoMarker);
        if (!text)
            return m_expected;
        if (!vemo::hasMarker(*text))
            return refuse(vemo::RefusalReason::NoMarker, 1);
        qsizetype current = 0;
        if (!vemo::isSeparatorLine(*text)) {
            do {
                if (!(text = line(++current, vemo::RefusalReason::NoSeparator)))
                    return m_expected;
            } while (!vemo::isSeparatorLine(*text));
            if (!(text = line(++current, vemo::RefusalReason::NoEndLine)))
                return m_expected;
        }
        while (vemo::isDataLine(*text)) {
            if (!addRow(current, *text))
                return m_expected;
            if (!(text = line(++current, vemo::RefusalReason::NoEndLine)))
                return m_expected;
        }
        if (m_expected.rows.empty())
            return refuse(vemo::RefusalReason::EmptyList, current + 1);
        const qsizetype dateLine = current + 1;
        if (!(text = line(dateLine, vemo::RefusalReason::NoDateLine)))
            return m_expected;
        if (text->contains(u'\t'))
            return refuse(vemo::RefusalReason::DateLineHoldsTab, dateLine + 1);
        m_expected.date = vemo::dateFromLine(*text);
        if (dateLine + 1 < m_lines.size()) {
            const QByteArray& after = m_lines[dateLine + 1];
            if (vemo::isDataLine(QByteArrayView(after)) && after.contains('\t'))
                return refuse(vemo::RefusalReason::ListGoesOnAfterDate, dateLine + 2);
        }
        return m_expected;
    }

private:
    static bool hasHighByte(const QByteArray& bytes) {
        for (const char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80)
                return true;
        return false;
    }

    Expected refuse(vemo::RefusalReason reason, qint64 line) {
        m_expected.refusal = reason;
        m_expected.line = line;
        m_expected.rows.clear();
        return m_expected;
    }

    void cutLines(const QByteArray& body) {
        qsizetype start = 0;
        while (start < body.size()) {
            const qsizetype cr = body.indexOf('\r', start);
            if (cr < 0) {
                m_lines << body.mid(start);
                break;
            }
            m_lines << body.mid(start, cr - start);
            start = cr + 1;
            if (start < body.size() && body.at(start) == '\n')
                ++start;
        }
    }

    // Line index i as text; a refusal when it is missing or, in a marked file, not UTF-8.
    std::optional<QString> line(qsizetype i, vemo::RefusalReason missing) {
        if (i >= m_lines.size()) {
            refuse(missing, i + 1);
            return std::nullopt;
        }
        const QByteArray& bytes = m_lines[i];
        if (m_marked && !bytes.isValidUtf8()) {
            refuse(vemo::RefusalReason::InvalidUtf8, i + 1);
            return std::nullopt;
        }
        return m_utf8 ? vemo::textFromUtf8(bytes.constData(), bytes.size())
                      : vemo::decodeWindows1252(bytes.constData(), bytes.size());
    }

    bool addRow(qsizetype i, const QString& text) {
        const qint64 number = i + 1;
        if (m_lines[i].contains('\0'))
            return !refuse(vemo::RefusalReason::NulCharacter, number).refusal;
        const std::optional<QStringList> fields = vemo::splitEntry(text);
        if (!fields)
            return !refuse(vemo::RefusalReason::MissingSeparators, number).refusal;
        const std::optional<qint32> pos = vemo::readWholeNumber(fields->at(0));
        if (!pos)
            return !refuse(vemo::RefusalReason::BadPos, number).refusal;
        const std::optional<qint32> folding = vemo::readWholeNumber(fields->at(1));
        if (!folding)
            return !refuse(vemo::RefusalReason::BadFolding, number).refusal;
        if (vemo::characterCount(fields->at(2)) > vemo::kMaxNameLength)
            return !refuse(vemo::RefusalReason::NameTooLong, number).refusal;
        if (fields->at(4).contains(u'\n'))
            return !refuse(vemo::RefusalReason::LfInWu, number).refusal;
        vemo::DayRow row;
        row.pos = *pos;
        row.folding = *folding;
        row.plieur = fields->at(2);
        row.points = fields->at(3);
        row.wu = fields->at(4);
        row.line = number;
        m_expected.rows.push_back(row);
        return true;
    }

    const QByteArray& m_bytes;
    bool m_marked = false;
    bool m_utf8 = false;
    QList<QByteArray> m_lines;
    Expected m_expected;
};

bool sameRow(const vemo::DayRow& a, const vemo::DayRow& b) {
    return a.pos == b.pos && a.folding == b.folding && a.plieur == b.plieur &&
           a.points == b.points && a.wu == b.wu && a.line == b.line;
}

bool sameRanking(const std::vector<vemo::RankingRow>& a, const std::vector<vemo::RankingRow>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pos != b[i].pos || a[i].plieur != b[i].plieur || a[i].folding != b[i].folding ||
            a[i].points != b[i].points || a[i].wu != b[i].wu || a[i].qvRef != b[i].qvRef ||
            a[i].date != b[i].date)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Expected expected = Model(bytes).read();

    // The reader, pulled to its end, against the model.
    std::vector<vemo::DayRow> rows;
    {
        vemo::VemoListSource reading(bytes, QStringLiteral("fuzz.txt"));
        vemo::DayRow row;
        while (reading.next(row))
            rows.push_back(row);
        check(reading.refused() == bool(expected.refusal));
        if (reading.refused()) {
            // Every refusal must explain itself, at the line the rules name.
            check(!reading.refusalMessage().isEmpty());
            check(reading.refusal().reason == *expected.refusal);
            check(reading.refusalLine() == expected.line);
        } else {
            check(!rows.empty()); // an empty list is refused, never imported
            check(rows.size() == expected.rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                check(sameRow(rows[i], expected.rows[i]));
            check(reading.date() == expected.date);
        }
    }

    vemo::Database& db = *scratch().db;
    const std::vector<vemo::RankingRow> todayBefore =
        vemo::readRanking(db, vemo::Day::Today, vemo::RankingOrder::Storage);
    const std::vector<vemo::RankingRow> yesterdayBefore =
        vemo::readRanking(db, vemo::Day::Yesterday, vemo::RankingOrder::Storage);
    const QString dateBefore = vemo::readDayDate(db, vemo::Day::Today);
    vemo::VemoListSource source(bytes, QStringLiteral("fuzz.txt"));
    const vemo::ImportResult run = vemo::runImport(db, source, vemo::RankingOrder::ByPos);
    check(run.refused == bool(expected.refusal));
    if (run.refused) {
        // However late the fault, nothing of the day is kept.
        check(sameRanking(vemo::readRanking(db, vemo::Day::Today, vemo::RankingOrder::Storage),
                          todayBefore));
        check(sameRanking(vemo::readRanking(db, vemo::Day::Yesterday, vemo::RankingOrder::Storage),
                          yesterdayBefore));
        check(vemo::readDayDate(db, vemo::Day::Today) == dateBefore);
        return 0;
    }
    const qint64 loaded = qint64(rows.size());
    check(run.linesLoaded == loaded);
    check(vemo::countRanking(db, vemo::Day::Today) == loaded);
    // A listing of today's calendar day replaces today's ranking alone; any other rolls
    // today's over into the previous day's.
    const std::optional<QDate> dayBefore = vemo::calendarDayOf(dateBefore);
    const bool sameDay = dayBefore && vemo::calendarDayOf(source.date()) == dayBefore;
    check(run.sameDay == sameDay);
    const std::vector<vemo::RankingRow>& previous = sameDay ? yesterdayBefore : todayBefore;
    check(vemo::countRanking(db, vemo::Day::Yesterday) == qint64(previous.size()));
    if (sameDay)
        check(sameRanking(vemo::readRanking(db, vemo::Day::Yesterday, vemo::RankingOrder::Storage),
                          yesterdayBefore));

    // Stored exactly as read: nothing cut, converted or lost on the way in or out.
    const std::vector<vemo::RankingRow> today =
        vemo::readRanking(db, vemo::Day::Today, vemo::RankingOrder::Storage);
    check(qint64(today.size()) == loaded);
    for (size_t i = 0; i < today.size(); ++i) {
        const vemo::DayRow& entry = rows[i];
        const vemo::RankingRow& row = today[i];
        check(row.pos == entry.pos && row.folding == entry.folding && row.plieur == entry.plieur &&
              row.points == entry.points && row.wu == entry.wu);
    }
    check(vemo::readDayDate(db, vemo::Day::Today) == source.date());

    compareWithPreviousDay(db, today, previous);
    return 0;
}
