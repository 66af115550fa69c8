#pragma once

#include "common/grouped_number.h"
#include "store/rankings_store.h"

#include <QByteArray>
#include <QCollatorSortKey>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace vemo {

// One member of today's list beside its occurrence of the previous day, if any.
struct ProgressionRow {
    qint64 pos = 0;
    std::optional<qint64> previousPos; // none: the name was not there the day before
    QString plieur;
    QString qvRef;
    std::optional<qint64> points; // none: the text did not read as a number
    std::optional<qint64> previousPoints;
    std::optional<qint64> wu;
    std::optional<qint64> previousWu;

    bool isNew() const { return !previousPos.has_value(); }
    // Places gained since the previous day (+3: three places up).
    std::optional<qint64> evolution() const;
    // None for a new member or when either day's value did not read as a number.
    std::optional<qint64> gain() const;
    std::optional<qint64> gainWu() const;
};

// A name of the previous day that today's list lacks.
struct DepartedRow {
    qint64 pos = 0;
    QString plieur;
    std::optional<qint64> points;
};

struct ProgressionTotals {
    QString dateToday;
    QString dateYesterday;
    qint64 pointsGained = 0; // the sum of the known gains, losses included
    int gainers = 0;         // members whose points went up
    int newcomers = 0;
    int departed = 0;
};

struct Progression {
    std::vector<ProgressionRow> rows;  // today's members, in today's storage order
    std::vector<DepartedRow> departed; // by last position
    ProgressionTotals totals;

    bool nothingToCompare() const { return rows.empty(); }
};

// Matches today's list against the previous day's by name exactly as written. A name that
// occurs several times in one day's list is matched occurrence by occurrence, in the order
// the rows were stored (the order of the day's file).
Progression compareDays(const std::vector<RankingRow>& today,
                        const std::vector<RankingRow>& yesterday, const QString& dateToday = {},
                        const QString& dateYesterday = {});

// The columns of the progression table.
enum class ProgressionColumn { Pos, Evolution, Plieur, QvRef, Points, Gain, Wu, GainWu };
constexpr int kProgressionColumnCount = 8;
const QStringList& progressionHeaders();
const QStringList& departedHeaders();

// Grouped: digits in threes with narrow no-break blanks, for the screen. Plain: bare digits, so
// that a spreadsheet reads the cell as a number.
enum class NumberStyle { Grouped, Plain };

QString formatWholeNumber(qint64 value, NumberStyle style);
// The cell text of a row: "nouveau" in Évol. for a new member, "?" for a value that did not
// read as a number, an empty gain for a new member.
QString progressionCell(const ProgressionRow& row, ProgressionColumn column, NumberStyle style);
QString departedCell(const DepartedRow& row, int column, NumberStyle style);
// +1 for a rise, -1 for a fall, 0 otherwise (only Évol. and the two gains rise and fall).
int progressionTrend(const ProgressionRow& row, ProgressionColumn column);

// The column's natural first direction: largest first for the changes and the amounts,
// smallest first for the position and the texts.
Qt::SortOrder defaultSortOrder(ProgressionColumn column);
// Indexes into rows in the given order. Numbers sort as numbers; a cell without a number
// ("nouveau", "?", an empty gain, a "???" reference) comes after every number in either
// direction. Ties keep today's storage order.
std::vector<int> sortProgression(const Progression& progression, ProgressionColumn column,
                                 Qt::SortOrder order);

// Sorts one progression again and again: the names' collation keys are worked out once, at
// the first sort by name. The progression must outlive the sorter.
class ProgressionSorter {
public:
    explicit ProgressionSorter(const Progression& progression) : m_progression(&progression) {}
    std::vector<int> sorted(ProgressionColumn column, Qt::SortOrder order);

private:
    const Progression* m_progression;
    std::vector<QCollatorSortKey> m_nameKeys;
};

// Indexes of the rows with the largest gains, largest first, at most count of them; only
// members whose points went up.
std::vector<int> largestGains(const Progression& progression, int count);

// The table as CSV: UTF-8 with a byte-order mark, semicolons, a header row, CR LF line ends,
// fields holding ';', '"' or a line break quoted. Rows in the given order (storage order
// when empty).
QByteArray progressionCsv(const Progression& progression, const std::vector<int>& order = {});
QByteArray csvField(const QString& text);

// Writes the whole file or nothing: a failure leaves any earlier file as it was. On failure
// returns false with the reason in error.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

// Shown, and written on the error stream by the headless report, when today's list is empty.
QString nothingToCompareMessage();

class Database;
// Both days read from the database (in one read transaction) and compared. Throws
// StoreError.
Progression readProgression(Database& db);

} // namespace vemo
