#pragma once

#include "common/grouped_number.h"
#include "members/member_identity.h"
#include "store/rankings_store.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace vemo {

// One member of today's list beside its figures of the previous day, if any.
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
    // Places gained since the previous day (+3: three places up). None for a new member.
    std::optional<qint64> evolution() const;
    // None for a new member or when either day's value did not read as a number. The
    // changes are whole 64-bit numbers; one that does not fit is none too.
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

// Matches today's members against the previous day's, a member as MemberIdentity tells them
// apart: a name given several times in one day's list is one member, on one row (at its
// first row's place, with that row's register number), its points and work units the sums
// of its rows, its position the best of them; the names one register number has had are one
// member. The day's rankings themselves keep every row.
Progression compareDays(const std::vector<RankingRow>& today,
                        const std::vector<RankingRow>& yesterday, const QString& dateToday = {},
                        const QString& dateYesterday = {},
                        const MemberIdentity& identity = MemberIdentity());

// Shown, and written on the error stream by the headless report, when today's list is empty.
QString nothingToCompareMessage();

class Database;
// Both days and the register's names read from the database (in one read transaction) and
// compared. Throws StoreError.
Progression readProgression(Database& db);

} // namespace vemo
