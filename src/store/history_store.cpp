#include "store/history_store.h"

#include "store/optional_values.h"
#include "store/rankings_store.h"
#include "store/row_batches.h"
#include "store/schema_probe.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"
#include "store/stored_days.h"
#include "store/update_store.h"

#include <QtEndian>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace vemo {

namespace {

bool hasHistory(Database& db) {
    return schemaObjectExists(db, QStringLiteral("historique_jours"));
}

std::vector<quint32> decodeNames(QByteArrayView bytes) {
    std::vector<quint32> names(size_t(bytes.size() / 4));
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = qFromLittleEndian<quint32>(bytes.data() + 4 * i);
    return names;
}

qint64 maxNumber(Database& db, const char* table) {
    Statement select = db.prepare(
        QStringLiteral("SELECT coalesce(max(num), 0) FROM %1").arg(QLatin1String(table)));
    select.step();
    return select.int64(0);
}

void deleteDay(Database& db, qint64 dayNum, qint64 firstRow, qint64 rowCount) {
    if (rowCount > 0) {
        Statement rows =
            db.prepare(QStringLiteral("DELETE FROM historique_lignes WHERE num BETWEEN ?1 AND ?2"));
        rows.bind(1, firstRow).bind(2, firstRow + rowCount - 1).run();
    }
    Statement day = db.prepare(QStringLiteral("DELETE FROM historique_jours WHERE num = ?1"));
    day.bind(1, dayNum).run();
}

// Takes out the names among candidates that no day of the history has any more.
void removeUnusedNames(Database& db, std::vector<quint32> candidates) {
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.empty())
        return;
    std::vector<bool> pending(size_t(candidates.back()) + 1, false);
    for (quint32 name : candidates)
        pending[name] = true;
    qint64 left = qint64(candidates.size());
    // A name an update still uses stays.
    for (const quint32 name : readUpdateNames(db)) {
        if (name < pending.size() && pending[name]) {
            pending[name] = false;
            --left;
        }
    }
    // The latest days first: most names that are still in use are found there.
    Statement select =
        db.prepare(QStringLiteral("SELECT plieurs FROM historique_jours ORDER BY jour DESC"));
    while (left > 0 && select.step()) {
        const QByteArrayView bytes = select.blob(0);
        for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4) {
            const quint32 name = qFromLittleEndian<quint32>(bytes.data() + at);
            if (name < pending.size() && pending[name]) {
                pending[name] = false;
                --left;
            }
        }
    }
    Statement remove = db.prepare(QStringLiteral("DELETE FROM historique_noms WHERE num = ?1"));
    for (quint32 name : candidates) {
        if (!pending[name])
            continue;
        remove.reset();
        remove.bind(1, qint64(name)).run();
    }
}

std::vector<quint32> dayNamesByNum(Database& db, qint64 dayNum) {
    Statement select =
        db.prepare(QStringLiteral("SELECT plieurs FROM historique_jours WHERE num = ?1"));
    select.bind(1, dayNum);
    return select.step() ? decodeNames(select.blob(0)) : std::vector<quint32>();
}

// Rows go in by whole batches: one statement for many rows costs less than one each.
constexpr int kRowsPerInsert = 64;
constexpr int kRowColumns = 6;

QString insertRowsSql(int rows) {
    return batchedInsertSql(
        QStringLiteral("INSERT INTO historique_lignes (jour, pos, plieur, folding, points, wu)"),
        kRowColumns, rows);
}

// Names are looked up this many at a time: one search of the index per name, but one
// statement for them all.
constexpr int kNamesPerLookup = 64;

QString findNamesSql() {
    QString sql = QStringLiteral("SELECT num, plieur FROM historique_noms WHERE plieur IN (");
    for (int i = 0; i < kNamesPerLookup; ++i)
        sql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return sql + QLatin1Char(')');
}

// The database, its history tables added when they are missing.
Database& withHistory(Database& db) {
    upgradeSchema(db);
    return db;
}

} // namespace

std::vector<HistoryDay> readHistoryDays(Database& db) {
    std::vector<HistoryDay> days;
    if (!hasHistory(db))
        return days;
    Statement select = db.prepare(QStringLiteral(
        "SELECT num, jour, premiere, lignes, points FROM historique_jours ORDER BY jour"));
    while (select.step())
        days.push_back(HistoryDay{select.int64(0), storedDay(select.text(1)), select.int64(2),
                                  select.int64(3), select.int64(4)});
    return days;
}

std::vector<HistoryRow> readHistoryRows(Database& db, const HistoryDay& day) {
    std::vector<HistoryRow> rows;
    rows.reserve(size_t(std::max<qint64>(day.rowCount, 0)));
    Statement select =
        db.prepare(QStringLiteral("SELECT pos, plieur, points FROM historique_lignes "
                                  "WHERE num BETWEEN ?1 AND ?2 ORDER BY num"));
    select.bind(1, day.firstRow).bind(2, day.firstRow + day.rowCount - 1);
    while (select.step())
        rows.push_back(
            HistoryRow{select.int64(0), quint32(select.int64(1)), optionalInt(select, 2)});
    return rows;
}

std::vector<quint32> readHistoryDayNames(Database& db, const HistoryDay& day) {
    return dayNamesByNum(db, day.num);
}

std::optional<HistoryRow> readHistoryRow(Database& db, qint64 rowNumber) {
    Statement select = db.prepare(
        QStringLiteral("SELECT pos, plieur, points FROM historique_lignes WHERE num = ?1"));
    select.bind(1, rowNumber);
    if (!select.step())
        return std::nullopt;
    return HistoryRow{select.int64(0), quint32(select.int64(1)), optionalInt(select, 2)};
}

std::vector<qint64> readHistoryRowsWithoutPoints(Database& db) {
    std::vector<qint64> rows;
    if (!hasHistory(db))
        return rows;
    Statement select = db.prepare(
        QStringLiteral("SELECT num FROM historique_lignes WHERE points IS NULL ORDER BY num"));
    while (select.step())
        rows.push_back(select.int64(0));
    return rows;
}

std::vector<std::optional<qint64>> readHistoryPoints(Database& db,
                                                     const std::vector<qint64>& rowNumbers) {
    std::vector<std::optional<qint64>> points;
    points.reserve(rowNumbers.size());
    if (rowNumbers.empty())
        return points;
    Statement select =
        db.prepare(QStringLiteral("SELECT points FROM historique_lignes WHERE num = ?1"));
    for (const qint64 row : rowNumbers) {
        select.reset();
        select.bind(1, row);
        points.push_back(select.step() ? optionalInt(select, 0) : std::nullopt);
    }
    return points;
}

std::vector<QString> readTodayQvRefsByName(Database& db, size_t nameCount) {
    std::vector<QString> refs(nameCount);
    std::vector<bool> seen(nameCount, false);
    if (!hasHistory(db))
        return refs;
    Statement select = db.prepare(
        QStringLiteral("SELECT n.num, v.\"qv-ref\" FROM vemo_jour AS v "
                       "JOIN historique_noms AS n ON n.plieur = v.plieur ORDER BY v.rowid"));
    while (select.step()) {
        const qint64 num = select.int64(0);
        if (num < 0 || quint64(num) >= nameCount || seen[size_t(num)])
            continue;
        seen[size_t(num)] = true;
        refs[size_t(num)] = select.text(1);
    }
    return refs;
}

std::vector<QString> readHistoryNames(Database& db) {
    std::vector<QString> names;
    if (!hasHistory(db))
        return names;
    names.resize(size_t(maxNumber(db, "historique_noms")) + 1);
    Statement select = db.prepare(QStringLiteral("SELECT num, plieur FROM historique_noms"));
    while (select.step())
        names[size_t(select.int64(0))] = select.text(1);
    return names;
}

std::optional<quint32> historyNameNumber(Database& db, const QString& plieur) {
    if (!hasHistory(db))
        return std::nullopt;
    Statement select =
        db.prepare(QStringLiteral("SELECT num FROM historique_noms WHERE plieur = ?1"));
    select.bind(1, plieur);
    if (!select.step())
        return std::nullopt;
    return quint32(select.int64(0));
}

// ---- HistoryDayWriter --------------------------------------------------------------------

HistoryDayWriter::HistoryDayWriter(Database& db)
    : m_db(withHistory(db)),
      // The engine numbers the rows: one more than the last, which appends without a search.
      m_insertRow(db, insertRowsSql(1)), m_insertRows(db, insertRowsSql(kRowsPerInsert)),
      m_findName(db, findNamesSql()),
      m_insertName(db,
                   QStringLiteral("INSERT INTO historique_noms (num, plieur) VALUES (?1, ?2)")) {
    // Rows an earlier writer left without a day can only follow the last day's rows.
    db.exec(
        QStringLiteral("DELETE FROM historique_lignes WHERE num > "
                       "(SELECT coalesce(max(premiere + lignes - 1), 0) FROM historique_jours)"));
    m_firstRow = maxNumber(db, "historique_lignes") + 1;
    m_dayNum = maxNumber(db, "historique_jours") + 1;

    const qint64 lastName = maxNumber(db, "historique_noms");
    if (lastName >= qint64(std::numeric_limits<quint32>::max()))
        throw StoreError(SQLITE_FULL, QStringLiteral("history names are numbered up to 2^32"),
                         QStringLiteral("historique_noms"));
    m_nextName = quint32(lastName) + 1;
    m_firstNewName = m_nextName;
}

void HistoryDayWriter::add(qint64 pos, const QString& plieur, qint64 folding,
                           std::optional<qint64> points, std::optional<qint64> wu) {
    m_unresolved.push_back(UnresolvedRow{plieur, PendingRow{pos, 0, folding, points, wu}});
    if (m_unresolved.size() == size_t(kNamesPerLookup))
        resolveNames();
}

void HistoryDayWriter::resolveNames() {
    if (m_unresolved.empty())
        return;
    // The names already known are found through the engine's unique index of names, so that
    // memory does not grow with every name the history has ever seen; a batch's places left
    // over hold NULL, which no name equals.
    std::vector<QByteArray> names;
    names.reserve(m_unresolved.size());
    m_findName.reset();
    for (int i = 0; i < kNamesPerLookup; ++i) {
        if (size_t(i) < m_unresolved.size()) {
            names.push_back(m_unresolved[size_t(i)].plieur.toUtf8());
            m_findName.bind(i + 1, m_unresolved[size_t(i)].plieur);
        } else {
            m_findName.bindNull(i + 1);
        }
    }
    // Known names and those numbered in this batch, by their bytes as the engine compares them.
    std::vector<std::pair<QByteArray, quint32>> numbered;
    while (m_findName.step())
        numbered.emplace_back(m_findName.blob(1).toByteArray(), quint32(m_findName.int64(0)));
    m_findName.reset();
    for (size_t r = 0; r < m_unresolved.size(); ++r) {
        UnresolvedRow& unresolved = m_unresolved[r];
        std::optional<quint32> number;
        for (const auto& [bytes, known] : numbered) {
            if (bytes == names[r]) {
                number = known;
                break;
            }
        }
        if (!number) {
            if (m_nextName == std::numeric_limits<quint32>::max())
                throw StoreError(SQLITE_FULL,
                                 QStringLiteral("history names are numbered up to 2^32"),
                                 QStringLiteral("historique_noms"));
            number = m_nextName++;
            m_insertName.reset();
            m_insertName.bind(1, qint64(*number)).bind(2, unresolved.plieur).run();
            numbered.emplace_back(names[r], *number);
        }
        unresolved.row.name = *number;
        addRow(unresolved.row);
    }
    m_unresolved.clear();
}

void HistoryDayWriter::addRow(const PendingRow& row) {
    m_pending.push_back(row);
    if (m_pending.size() == size_t(kRowsPerInsert))
        flush();

    char bytes[4];
    qToLittleEndian(row.name, bytes);
    m_dayNames.append(bytes, 4);
    if (row.points)
        m_points = saturatedAdd(m_points, *row.points);
    ++m_rows;
}

void HistoryDayWriter::insertRows(Statement& insert, size_t from, size_t count) {
    insert.reset();
    for (size_t r = 0; r < count; ++r) {
        const PendingRow& row = m_pending[from + r];
        const int at = int(r) * kRowColumns;
        insert.bind(at + 1, m_dayNum).bind(at + 2, row.pos).bind(at + 3, qint64(row.name));
        insert.bind(at + 4, row.folding);
        bindOptional(insert, at + 5, row.points);
        bindOptional(insert, at + 6, row.wu);
    }
    insert.run();
}

void HistoryDayWriter::flush() {
    if (m_pending.size() == size_t(kRowsPerInsert)) {
        insertRows(m_insertRows, 0, m_pending.size());
    } else {
        for (size_t i = 0; i < m_pending.size(); ++i)
            insertRows(m_insertRow, i, 1);
    }
    m_flushed += qint64(m_pending.size());
    m_pending.clear();
    // The day's rows must be the run of numbers its row of historique_jours records.
    if (m_flushed > 0 && sqlite3_last_insert_rowid(m_db.handle()) != m_firstRow + m_flushed - 1)
        throw StoreError(SQLITE_INTERNAL, QStringLiteral("history rows out of sequence"),
                         QStringLiteral("historique_lignes"));
}

HistoryDayWritten HistoryDayWriter::finish(const QDate& day) {
    if (!day.isValid())
        throw StoreError(SQLITE_MISUSE, QStringLiteral("history day without a valid date"),
                         QStringLiteral("historique_jours"));
    resolveNames();
    flush();
    HistoryDayWritten written;
    written.rows = m_rows;

    std::vector<quint32> formerNames;
    {
        Statement find = m_db.prepare(
            QStringLiteral("SELECT num, premiere, lignes FROM historique_jours WHERE jour = ?1"));
        find.bind(1, storedDayText(day));
        if (find.step()) {
            written.replaced = true;
            const qint64 former = find.int64(0);
            formerNames = dayNamesByNum(m_db, former);
            deleteDay(m_db, former, find.int64(1), find.int64(2));
        }
    }
    Statement insert = m_db.prepare(
        QStringLiteral("INSERT INTO historique_jours (num, jour, premiere, lignes, points, "
                       "plieurs) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    insert.bind(1, m_dayNum).bind(2, storedDayText(day)).bind(3, m_firstRow).bind(4, m_rows);
    insert.bind(5, m_points).bindBlob(6, m_dayNames);
    insert.run();

    if (written.replaced) {
        // Names only the former import of the day had may be in no day now.
        const std::vector<quint32> kept = decodeNames(m_dayNames);
        std::vector<bool> inDay;
        for (quint32 name : kept) {
            if (name >= inDay.size())
                inDay.resize(size_t(name) + 1, false);
            inDay[name] = true;
        }
        formerNames.erase(
            std::remove_if(formerNames.begin(), formerNames.end(),
                           [&inDay](quint32 name) { return name < inDay.size() && inDay[name]; }),
            formerNames.end());
        removeUnusedNames(m_db, std::move(formerNames));
    }
    m_rows = 0;
    m_flushed = 0;
    m_points = 0;
    m_dayNames.clear();
    m_firstNewName = m_nextName;
    m_firstRow = maxNumber(m_db, "historique_lignes") + 1;
    m_dayNum = maxNumber(m_db, "historique_jours") + 1;
    return written;
}

void HistoryDayWriter::discard() {
    Statement rows = m_db.prepare(QStringLiteral("DELETE FROM historique_lignes WHERE num >= ?1"));
    rows.bind(1, m_firstRow).run();
    Statement names = m_db.prepare(QStringLiteral("DELETE FROM historique_noms WHERE num >= ?1"));
    names.bind(1, qint64(m_firstNewName)).run();
    m_nextName = m_firstNewName;
    m_unresolved.clear();
    m_pending.clear();
    m_rows = 0;
    m_flushed = 0;
    m_points = 0;
    m_dayNames.clear();
}

// ---- Pruning -----------------------------------------------------------------------------

int pruneHistory(Database& db, int daysKept) {
    if (!hasHistory(db))
        return 0;
    const std::optional<QDate> firstKept =
        firstDayKept(db, QStringLiteral("historique_jours"), daysKept);
    if (!firstKept)
        return 0;
    struct Gone {
        qint64 num, firstRow, rowCount;
    };
    std::vector<Gone> gone;
    std::vector<quint32> names;
    {
        Statement select = db.prepare(QStringLiteral(
            "SELECT num, premiere, lignes, plieurs FROM historique_jours WHERE jour < ?1"));
        select.bind(1, storedDayText(*firstKept));
        while (select.step()) {
            gone.push_back(Gone{select.int64(0), select.int64(1), select.int64(2)});
            const std::vector<quint32> dayNames = decodeNames(select.blob(3));
            names.insert(names.end(), dayNames.begin(), dayNames.end());
        }
    }
    for (const Gone& day : gone)
        deleteDay(db, day.num, day.firstRow, day.rowCount);
    removeUnusedNames(db, std::move(names));
    return int(gone.size());
}

} // namespace vemo
