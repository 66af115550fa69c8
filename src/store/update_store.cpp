/*
 * Keeps a history of member figures as differences. A member gets a row at an update only where
 * its figures changed, so its figures at an instant are those of its latest row at or before it.
 * writeUpdate numbers the names, compares them with the update before, writes what differs and
 * then mends the update after. walkUpdates replays the rows in time order, and pruneUpdates
 * removes updates by folding their rows into a later one. Team updates hold complete figures in
 * each row, so they are replaced and deleted directly.
 */
#include "store/update_store.h"

#include "store/database.h"
#include "store/optional_values.h"
#include "store/schema_probe.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace vemo {

namespace {

// ISO text sorts in the same order as the days, which the SQL here relies on when it compares jour
// or takes its maximum.
QString dayText(const QDate& day) {
    return day.toString(Qt::ISODate);
}

// An absent figure is not taken for 0: none and 10 give 10, and two absent figures stay absent.
std::optional<qint64> addOptional(const std::optional<qint64>& a, const std::optional<qint64>& b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return saturatedAdd(*a, *b);
}

// Sets a member's figures as one row of an update gives them: a row of neither is a member
// gone from that update.
void applyRow(UpdateState& state, quint32 name, const UpdateValue& value) {
    // Erasing keeps entries without figures out of a state, so finding a name there means the
    // member had figures. keepNextFigures and the comparison in writeUpdate rely on it.
    if (!value.points && !value.wu)
        state.erase(name);
    else
        state[name] = value;
}

// The figures of these members at the update of that instant, each found through the index of
// members: the cost follows the members asked for, not the rows of every update.
UpdateState stateOf(Database& db, const std::vector<std::pair<quint32, UpdateValue>>& members,
                    qint64 instant) {
    // The latest row at or before the instant holds the figures: with rows at 100 and 300, instant
    // 200 reads the row of 100. A member with no row that early is left out of the result.
    UpdateState state;
    Statement select = db.prepare(QStringLiteral(
        "SELECT points, wu FROM historique_releves_lignes WHERE plieur = ?1 AND releve <= ?2 "
        "ORDER BY releve DESC LIMIT 1"));
    for (const auto& [name, value] : members) {
        // LIMIT 1 leaves the statement on its row after one step, and SQLite refuses new bindings
        // until it is reset.
        select.reset();
        select.bind(1, qint64(name)).bind(2, instant);
        if (select.step())
            applyRow(state, name, UpdateValue{optionalInt(select, 0), optionalInt(select, 1)});
    }
    return state;
}

// Finds the nearest update strictly before or after the instant; an update at the instant itself
// is not its own neighbour.
std::optional<qint64> neighbour(Database& db, qint64 instant, bool after) {
    Statement select = db.prepare(
        after ? QStringLiteral("SELECT min(instant) FROM historique_releves WHERE instant > ?1")
              : QStringLiteral("SELECT max(instant) FROM historique_releves WHERE instant < ?1"));
    select.bind(1, instant);
    // An aggregate without GROUP BY gives a row even when nothing matches, so the null is what
    // tells that there is no neighbour.
    if (!select.step() || select.isNull(0))
        return std::nullopt;
    return select.int64(0);
}

// The history's number of each name, numbering those it lacks after the last.
class NameNumbers {
public:
    explicit NameNumbers(Database& db)
        : m_find(db, QStringLiteral("SELECT num FROM historique_noms WHERE plieur = ?1")),
          m_insert(db,
                   QStringLiteral("INSERT INTO historique_noms (num, plieur) VALUES (?1, ?2)")) {
        // The highest number is read once and then counted on in memory, so nothing else may
        // number names while this object lives. An empty table gives 0, and the first name gets 1.
        Statement last =
            db.prepare(QStringLiteral("SELECT coalesce(max(num), 0) FROM historique_noms"));
        last.step();
        m_next = last.int64(0) + 1;
    }
    quint32 of(const QString& plieur) {
        m_find.reset();
        m_find.bind(1, plieur);
        if (m_find.step())
            return quint32(m_find.int64(0));
        // Stops while the number still fits the quint32 used throughout: the last one given is
        // 4294967294. Going on would wrap round and mix up two members.
        if (m_next >= qint64(std::numeric_limits<quint32>::max()))
            throw StoreError(SQLITE_FULL, QStringLiteral("history names are numbered up to 2^32"),
                             QStringLiteral("historique_noms"));
        const qint64 number = m_next++;
        m_insert.reset();
        m_insert.bind(1, number).bind(2, plieur).run();
        return quint32(number);
    }

private:
    Statement m_find;
    Statement m_insert;
    qint64 m_next = 1;
};

// An update's members by name number, a name given twice counted once.
std::vector<std::pair<quint32, UpdateValue>>
numberMembers(Database& db, const std::vector<UpdateMember>& members) {
    NameNumbers numbers(db);
    // Maps each name to its index in the result. An index stays good when the vector grows, which
    // a pointer to the element would not.
    QHash<QString, size_t> seen;
    std::vector<std::pair<quint32, UpdateValue>> numbered;
    numbered.reserve(members.size());
    for (const UpdateMember& member : members) {
        const auto found = seen.constFind(member.plieur);
        if (found != seen.constEnd()) {
            UpdateValue& value = numbered[*found].second;
            value.points = addOptional(value.points, member.points);
            value.wu = addOptional(value.wu, member.wu);
            continue;
        }
        // The size before the append is the index the new element is about to take, so this line
        // must come before emplace_back.
        seen.insert(member.plieur, numbered.size());
        numbered.emplace_back(numbers.of(member.plieur), UpdateValue{member.points, member.wu});
    }
    return numbered;
}

// Resets first so that one prepared statement can serve a whole loop. Both figures are bound at
// each call, so none is left over from the row before.
void insertRow(Statement& insert, qint64 instant, quint32 name, const UpdateValue& value) {
    insert.reset();
    insert.bind(1, instant).bind(2, qint64(name));
    bindOptional(insert, 3, value.points);
    bindOptional(insert, 4, value.wu);
    insert.run();
}

// The update after the one written keeps its figures: a member the new one wrote and it did
// not gets there what the member had before the new one (or nothing).
void keepNextFigures(Database& db, qint64 next, const UpdateState& before,
                     const std::vector<quint32>& written) {
    // A flag for each name number, grown to the highest number met. Numbers past its end have no
    // row in the next update.
    std::vector<bool> inNext;
    {
        Statement select = db.prepare(
            QStringLiteral("SELECT plieur FROM historique_releves_lignes WHERE releve = ?1"));
        select.bind(1, next);
        while (select.step()) {
            const quint32 name = quint32(select.int64(0));
            if (name >= inNext.size())
                inNext.resize(size_t(name) + 1, false);
            inNext[name] = true;
        }
    }
    Statement insert = db.prepare(QStringLiteral("INSERT INTO historique_releves_lignes (releve, "
                                                 "plieur, points, wu) VALUES (?1, ?2, ?3, ?4)"));
    for (const quint32 name : written) {
        // A member with its own row in the next update already reads right there; only those that
        // relied on an earlier row need one.
        if (name < inNext.size() && inNext[name])
            continue;
        // Say a member has 5 at 100 and no row at 300, and an update at 200 writes 7. Then 300
        // would start to read 7, so it gets a row with 5. Had the member no figures before 200,
        // the row at 300 has both null, which readers take as gone.
        const auto had = before.find(name);
        insertRow(insert, next, name, had != before.end() ? had->second : UpdateValue{});
    }
}

// Moves what an update wrote to a later one that did not write it for the same member, then
// takes the update out: every figure the later one reads stays the same.
void fold(Database& db, qint64 from, qint64 into) {
    // OR IGNORE leaves a row where it is when the later update already has one for that member, if
    // the table's uniqueness rule forbids the move. The later figure wins, and the DELETE below
    // clears what stayed behind. When several updates go into one, the nearest must be folded
    // first.
    Statement move = db.prepare(QStringLiteral(
        "UPDATE OR IGNORE historique_releves_lignes SET releve = ?2 WHERE releve = ?1"));
    move.bind(1, from).bind(2, into).run();
    Statement rows =
        db.prepare(QStringLiteral("DELETE FROM historique_releves_lignes WHERE releve = ?1"));
    rows.bind(1, from).run();
    Statement head =
        db.prepare(QStringLiteral("DELETE FROM historique_releves WHERE instant = ?1"));
    head.bind(1, from).run();
}

// Reads the whole list before the caller acts on it, so that fold does not change the table under
// a running SELECT.
std::vector<qint64> instants(Statement& select) {
    std::vector<qint64> found;
    while (select.step())
        found.push_back(select.int64(0));
    return found;
}

// The table name is put into the text because SQL cannot bind one; callers pass fixed names. An
// empty table or a day that does not parse gives none, and pruning then removes nothing.
std::optional<QDate> latestDay(Database& db, const QString& table) {
    Statement select = db.prepare(QStringLiteral("SELECT max(jour) FROM %1").arg(table));
    if (!select.step() || select.isNull(0))
        return std::nullopt;
    const QDate day = QDate::fromString(select.text(0), Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

} // namespace

// The readers and the pruning ask this first, because preparing a statement on a table that does
// not exist fails. They then answer as for an empty history.
bool hasUpdates(Database& db) {
    return schemaObjectExists(db, QStringLiteral("historique_releves")) &&
           schemaObjectExists(db, QStringLiteral("historique_releves_lignes"));
}

bool updateHeld(Database& db, qint64 instant) {
    if (!hasUpdates(db))
        return false;
    Statement select =
        db.prepare(QStringLiteral("SELECT 1 FROM historique_releves WHERE instant = ?1"));
    select.bind(1, instant);
    return select.step();
}

std::optional<qint64> latestUpdateDated(Database& db, const QString& dateText) {
    if (!hasUpdates(db) || dateText.isEmpty())
        return std::nullopt;
    // Several updates may carry the same date text; the maximum picks the latest of them.
    Statement select =
        db.prepare(QStringLiteral("SELECT max(instant) FROM historique_releves WHERE date = ?1"));
    select.bind(1, dateText);
    if (!select.step() || select.isNull(0))
        return std::nullopt;
    return select.int64(0);
}

std::vector<UpdateHead> readUpdates(Database& db) {
    std::vector<UpdateHead> heads;
    if (!hasUpdates(db))
        return heads;
    Statement select = db.prepare(QStringLiteral(
        "SELECT instant, jour, date, points, membres FROM historique_releves ORDER BY instant"));
    while (select.step())
        heads.push_back(UpdateHead{select.int64(0), QDate::fromString(select.text(1), Qt::ISODate),
                                   select.text(2), select.int64(3), select.int64(4)});
    return heads;
}

// Merges two lists sorted by instant, the heads and the rows, in one pass. The same state object
// is carried from head to head and changed is refilled for each, so a visitor that needs either
// one after it returns must copy it.
void walkUpdates(Database& db, const UpdateVisit& visit) {
    const std::vector<UpdateHead> heads = readUpdates(db);
    if (heads.empty())
        return;
    Statement select =
        db.prepare(QStringLiteral("SELECT releve, plieur, points, wu FROM "
                                  "historique_releves_lignes ORDER BY releve, plieur"));
    UpdateState state;
    std::vector<quint32> changed;
    // pending tells whether the statement stands on a row. The loop tests it before reading a
    // column, and a row later than the current head waits there for the next one.
    bool pending = select.step();
    for (const UpdateHead& head : heads) {
        changed.clear();
        // Rows of an update no head names any more (none should be) are read as the next's.
        while (pending && select.int64(0) <= head.instant) {
            const quint32 name = quint32(select.int64(1));
            applyRow(state, name, UpdateValue{optionalInt(select, 2), optionalInt(select, 3)});
            changed.push_back(name);
            pending = select.step();
        }
        if (!visit(head, state, changed))
            return;
    }
}

// The head is taken by value because its points and members are worked out here, whatever the
// caller set. The plain INSERT is not meant to replace an update already held at this instant;
// updateHeld can tell beforehand.
void writeUpdate(Database& db, UpdateHead head, const std::vector<UpdateMember>& members) {
    upgradeSchema(db);
    const std::vector<std::pair<quint32, UpdateValue>> numbered = numberMembers(db, members);
    // The points come from the raw list and the member count from the merged one: a name listed
    // twice with 3 and 4 adds 7 points and counts as one member.
    head.points = 0;
    for (const UpdateMember& member : members)
        head.points = saturatedAdd(head.points, member.points.value_or(0));
    head.members = qint64(numbered.size());
    const std::optional<qint64> previous = neighbour(db, head.instant, false);
    const std::optional<qint64> next = neighbour(db, head.instant, true);
    // Without an earlier update the state is empty, so each listed member differs from it and gets
    // a row.
    const UpdateState before = previous ? stateOf(db, numbered, *previous) : UpdateState();

    Statement insertHead = db.prepare(
        QStringLiteral("INSERT INTO historique_releves (instant, jour, date, points, membres) "
                       "VALUES (?1, ?2, ?3, ?4, ?5)"));
    insertHead.bind(1, head.instant)
        .bind(2, dayText(head.day))
        .bind(3, head.dateText)
        .bind(4, head.points)
        .bind(5, head.members)
        .run();
    Statement insert = db.prepare(QStringLiteral("INSERT INTO historique_releves_lignes (releve, "
                                                 "plieur, points, wu) VALUES (?1, ?2, ?3, ?4)"));
    std::vector<quint32> written;
    for (const auto& [name, value] : numbered) {
        const auto had = before.find(name);
        // An unchanged member needs no row, since readers fall back on its earlier one. It is left
        // out of written too, as the next update still reads the same figures for it.
        if (had != before.end() && had->second == value)
            continue;
        // A member without any figure is written as a member with points 0, never as gone.
        const UpdateValue kept = value.points || value.wu ? value : UpdateValue{0, std::nullopt};
        insertRow(insert, head.instant, name, kept);
        written.push_back(name);
    }
    // Needed only when the update goes in before one already held; at the end of the history no
    // later figures can shift.
    if (next)
        keepNextFigures(db, *next, before, written);
}

// Both limits count back from the latest day held, not from today's date, so a history that gets
// no new updates loses nothing more with time.
int pruneUpdates(Database& db, int updatesKept, int daysKept) {
    if (!hasUpdates(db))
        return 0;
    const std::optional<QDate> latest = latestDay(db, QStringLiteral("historique_releves"));
    if (!latest)
        return 0;
    int removed = 0;
    // The days gone from the history: what they wrote goes to the first update kept.
    if (daysKept > 0) {
        // With the latest day 20 and daysKept 7, day 13 is the oldest kept. The latest day itself
        // always meets the condition, so there is an update to fold into.
        Statement first = db.prepare(
            QStringLiteral("SELECT min(instant) FROM historique_releves WHERE jour >= ?1"));
        first.bind(1, dayText(latest->addDays(-qint64(daysKept))));
        first.step();
        const qint64 kept = first.int64(0);
        // Newest first, as fold needs. If a member has 5 at 1 and 7 at 2, and 3 is kept without a
        // row for it, folding 2 first gives 3 the 7, and the 5 is then dropped. The other order
        // would leave 5 there.
        Statement select = db.prepare(QStringLiteral(
            "SELECT instant FROM historique_releves WHERE instant < ?1 ORDER BY instant DESC"));
        select.bind(1, kept);
        const std::vector<qint64> gone = instants(select);
        for (const qint64 instant : gone)
            fold(db, instant, kept);
        removed += int(gone.size());
        // At the first update, a member gone from it has nothing to say.
        Statement empty = db.prepare(
            QStringLiteral("DELETE FROM historique_releves_lignes WHERE releve = ?1 AND points "
                           "IS NULL AND wu IS NULL"));
        // Nothing is left before this update, so no row and a row with both figures null now read
        // the same.
        empty.bind(1, kept).run();
    }
    // The older days keep their last update.
    Statement days = db.prepare(
        QStringLiteral("SELECT jour, max(instant) FROM historique_releves WHERE jour <= ?1 "
                       "GROUP BY jour HAVING count(*) > 1"));
    // With the latest day 20 and updatesKept 2, days 19 and 20 keep all their updates and the
    // folding starts at day 18. With 0 the latest day is reduced to its last update too.
    days.bind(1, dayText(latest->addDays(-qint64(std::max(updatesKept, 0)))));
    // The days are collected before any folding, which deletes from the table this SELECT reads.
    std::vector<std::pair<QString, qint64>> toFold;
    while (days.step())
        toFold.emplace_back(days.text(0), days.int64(1));
    for (const auto& [day, last] : toFold) {
        Statement select =
            db.prepare(QStringLiteral("SELECT instant FROM historique_releves WHERE jour = ?1 AND "
                                      "instant < ?2 ORDER BY instant DESC"));
        select.bind(1, day).bind(2, last);
        const std::vector<qint64> earlier = instants(select);
        for (const qint64 instant : earlier)
            fold(db, instant, last);
        removed += int(earlier.size());
    }
    return removed;
}

// Names come from the rows rather than the heads, so a name counts as used as long as one row of
// the updates mentions it.
std::vector<quint32> readUpdateNames(Database& db) {
    std::vector<quint32> names;
    if (!hasUpdates(db))
        return names;
    Statement select =
        db.prepare(QStringLiteral("SELECT DISTINCT plieur FROM historique_releves_lignes"));
    while (select.step())
        names.push_back(quint32(select.int64(0)));
    return names;
}

void writeTeamUpdate(Database& db, const TeamUpdate& update) {
    upgradeSchema(db);
    Statement insert = db.prepare(
        QStringLiteral("INSERT OR REPLACE INTO equipes_releves (instant, jour, equipe, rang, "
                       "points, wu) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    insert.bind(1, update.instant)
        .bind(2, dayText(update.day))
        .bind(3, qint64(update.team))
        .bind(4, update.rank)
        .bind(5, update.points)
        .bind(6, update.wu)
        .run();
}

std::vector<TeamUpdate> readTeamUpdates(Database& db, quint32 team) {
    std::vector<TeamUpdate> updates;
    if (!schemaObjectExists(db, QStringLiteral("equipes_releves")))
        return updates;
    Statement select = db.prepare(
        QStringLiteral("SELECT instant, jour, rang, points, wu FROM equipes_releves WHERE "
                       "equipe = ?1 ORDER BY instant"));
    select.bind(1, qint64(team));
    while (select.step())
        updates.push_back(TeamUpdate{select.int64(0),
                                     QDate::fromString(select.text(1), Qt::ISODate), team,
                                     select.int64(2), select.int64(3), select.int64(4)});
    return updates;
}

// Each row is complete in itself, so rows can go without passing figures on. The latest day is
// taken over all teams: a team with no recent update is still pruned by the others' days.
int pruneTeamUpdates(Database& db, int updatesKept, int daysKept) {
    if (!schemaObjectExists(db, QStringLiteral("equipes_releves")))
        return 0;
    const std::optional<QDate> latest = latestDay(db, QStringLiteral("equipes_releves"));
    if (!latest)
        return 0;
    // The connection's running total covers both deletes below, so the difference is the number of
    // rows removed, one for each team and instant.
    const int before = sqlite3_total_changes(db.handle());
    if (daysKept > 0) {
        Statement old = db.prepare(QStringLiteral("DELETE FROM equipes_releves WHERE jour < ?1"));
        old.bind(1, dayText(latest->addDays(-qint64(daysKept)))).run();
    }
    // The subquery finds the last instant of the same team on the same day. That row never meets
    // the condition, so each team keeps one update for each older day left.
    Statement earlier = db.prepare(QStringLiteral(
        "DELETE FROM equipes_releves WHERE jour <= ?1 AND instant < (SELECT max(instant) FROM "
        "equipes_releves AS last WHERE last.jour = equipes_releves.jour AND last.equipe = "
        "equipes_releves.equipe)"));
    earlier.bind(1, dayText(latest->addDays(-qint64(std::max(updatesKept, 0))))).run();
    return sqlite3_total_changes(db.handle()) - before;
}

} // namespace vemo
