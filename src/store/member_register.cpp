/*
 * Reads and edits the member register in the plieurs table, and finds member numbers by name key.
 * The free functions prepare a statement per call, MemberKeyWriter and MemberKeyLookup hold one
 * for repeated use, and MemberKeyTable copies the keys into memory once and does not see later
 * changes. Neither numbers nor keys are assumed unique: where a look-up returns a single member,
 * the lowest rowid wins, so the different ways of searching agree.
 */
#include "store/member_register.h"

#include "store/schema_probe.h"

#include <sqlite3.h>

namespace vemo {

namespace {
// The select must list number, name and key in this order, since columns are read by position.
MemberRecord memberFrom(const Statement& row) {
    return MemberRecord{row.int64(0), row.text(1), row.text(2)};
}
} // namespace

std::vector<MemberRecord> readMembersByNumber(Database& db) {
    Statement select = db.prepare(QStringLiteral(
        "SELECT \"numéro\", plieur, plieur_ascii FROM plieurs ORDER BY \"numéro\", rowid"));
    std::vector<MemberRecord> members;
    while (select.step())
        members.push_back(memberFrom(select));
    return members;
}

// Goes by the highest rowid, not the highest number: members stored as 10, 50, 20 give 20.
std::optional<qint64> lastStoredMemberNumber(Database& db) {
    Statement select =
        db.prepare(QStringLiteral("SELECT \"numéro\" FROM plieurs ORDER BY rowid DESC LIMIT 1"));
    if (!select.step())
        return std::nullopt;
    return select.int64(0);
}

std::optional<MemberRecord> findMemberByNumber(Database& db, qint64 numero) {
    Statement select =
        db.prepare(QStringLiteral("SELECT \"numéro\", plieur, plieur_ascii FROM "
                                  "plieurs WHERE \"numéro\" = ?1 ORDER BY rowid LIMIT 1"));
    select.bind(1, numero);
    if (!select.step())
        return std::nullopt;
    return memberFrom(select);
}

void addMember(Database& db, const MemberRecord& member) {
    Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, ?3)"));
    insert.bind(1, member.numero).bind(2, member.plieur).bind(3, member.plieurAscii).run();
}

qint64 countMembers(Database& db) {
    Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM plieurs"));
    // An aggregate without grouping yields one row even for an empty table, so the step needs no
    // test.
    count.step();
    return count.int64(0);
}

std::optional<MemberRecord> findMemberByKey(Database& db, const QString& key) {
    Statement select = db.prepare(QStringLiteral("SELECT \"numéro\", plieur, plieur_ascii FROM "
                                                 "plieurs WHERE plieur_ascii = ?1 ORDER BY rowid "
                                                 "LIMIT 1"));
    select.bind(1, key);
    if (!select.step())
        return std::nullopt;
    return memberFrom(select);
}

// The inner select narrows the change to one row, so other members with the same number keep their
// keys. An unknown number gives a NULL rowid, which matches nothing and raises no error.
void setMemberKeyByNumber(Database& db, qint64 numero, const QString& key) {
    Statement update = db.prepare(QStringLiteral(
        "UPDATE plieurs SET plieur_ascii = ?1 WHERE rowid = (SELECT rowid FROM plieurs "
        "WHERE \"numéro\" = ?2 ORDER BY rowid LIMIT 1)"));
    update.bind(1, key).bind(2, numero).run();
}

bool memberNumberTaken(Database& db, qint64 numero) {
    Statement select =
        db.prepare(QStringLiteral("SELECT 1 FROM plieurs WHERE \"numéro\" = ?1 LIMIT 1"));
    select.bind(1, numero);
    return select.step();
}

std::optional<qint64> smallestFreeMemberNumber(Database& db, qint64 from, qint64 to) {
    if (from > to)
        return std::nullopt;
    // Tested on its own because the query below proposes only successors of numbers in use and
    // could never return from itself.
    if (!memberNumberTaken(db, from))
        return from;
    // Walks the numbers in use upwards through the index and stops at the first one whose
    // next number is free. Only whole numbers count: a stored 2.5 frees nothing.
    Statement select = db.prepare(QStringLiteral(
        "SELECT p.\"numéro\" + 1 FROM plieurs p WHERE p.\"numéro\" >= ?1 AND p.\"numéro\" < ?2 "
        "AND typeof(p.\"numéro\") = 'integer' AND NOT EXISTS (SELECT 1 FROM plieurs q "
        "WHERE q.\"numéro\" = p.\"numéro\" + 1) ORDER BY p.\"numéro\" LIMIT 1"));
    // The upper bound is strict because the result is one more than the number matched. With 5, 6
    // and 8 taken in the range 5 to 9, the query stops at 6 and returns 7.
    select.bind(1, from).bind(2, to);
    if (!select.step())
        return std::nullopt;
    return select.int64(0);
}

namespace {

// 1 when a UTF-8 text holds a character beyond U+00FF (a lead byte from 0xC4 on: continuation
// bytes stay below 0xC0) or one of U+0080 to U+009F (0xC2 then 0x80 to 0x9F).
void beyondLatin1(sqlite3_context* context, int, sqlite3_value** values) {
    // The text is fetched before its size, so that the size is that of the UTF-8 form. A NULL
    // value gives a null pointer, skips the loop and yields 0.
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_text(values[0]));
    const int size = sqlite3_value_bytes(values[0]);
    int found = 0;
    // é (C3 A9) passes unnoticed, € (E2 82 AC) is found by its lead byte, and U+0085 (C2 85) by
    // its second byte, while U+00A0 (C2 A0) is not.
    for (int i = 0; bytes && i < size && !found; ++i)
        found = bytes[i] >= 0xC4 || (bytes[i] == 0xC2 && i + 1 < size && bytes[i + 1] < 0xA0);
    sqlite3_result_int(context, found);
}

} // namespace

std::vector<StoredMemberKey> readMemberKeysToCheck(Database& db) {
    // Tested inside the engine, so that the other names are never handed over.
    const int rc = sqlite3_create_function_v2(db.handle(), "vemo_beyond_latin1", 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              beyondLatin1, nullptr, nullptr, nullptr);
    // Busy: the function is there already and statements are running, which forbids only
    // replacing it.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        db.raise(rc);
    // For a NULL key instr gives NULL, which fails the comparison, so rows without a key do not
    // come back.
    Statement select = db.prepare(QStringLiteral(
        "SELECT rowid, plieur, plieur_ascii FROM plieurs WHERE typeof(plieur) = 'text' AND "
        "vemo_beyond_latin1(plieur) AND instr(plieur_ascii, '63') > 0 ORDER BY rowid"));
    std::vector<StoredMemberKey> rows;
    while (select.step())
        rows.push_back(StoredMemberKey{select.int64(0), select.text(1), select.text(2)});
    return rows;
}

MemberKeyWriter::MemberKeyWriter(Database& db)
    : m_update(db, QStringLiteral("UPDATE plieurs SET plieur_ascii = ?1 WHERE rowid = ?2")) {}

void MemberKeyWriter::set(qint64 rowid, const QString& key) {
    m_update.reset();
    m_update.bind(1, key).bind(2, rowid);
    m_update.run();
}

MemberKeyLookup::MemberKeyLookup(Database& db)
    : m_select(db, QStringLiteral("SELECT \"numéro\" FROM plieurs WHERE plieur_ascii = ?1 "
                                  "ORDER BY rowid LIMIT 1")) {}

std::optional<qint64> MemberKeyLookup::find(const QString& key) {
    m_select.reset();
    m_select.bind(1, key);
    if (!m_select.step())
        return std::nullopt;
    const qint64 numero = m_select.int64(0);
    // Resetting after the number is copied leaves no read open on the register between two calls.
    m_select.reset();
    return numero;
}

MemberKeyTable::MemberKeyTable(Database& db) {
    // Doubles up to at least twice the member count, so 100 members get 256 slots. indexFor()
    // needs a power of two for its mask.
    size_t size = 16;
    while (size < size_t(countMembers(db)) * 2)
        size *= 2;
    m_slots.resize(size);
    // Only a text can equal the text key the look-up is made with.
    Statement select = db.prepare(
        QStringLiteral("SELECT plieur_ascii, \"numéro\" FROM plieurs WHERE typeof(plieur_ascii) = "
                       "'text' ORDER BY rowid"));
    // insert() keeps the first number given for a key, so the rowid order here, and reading former
    // names last, decide who wins.
    while (select.step())
        insert(select.text(0), select.int64(1));
    // A name a member had before a rename still finds it, after every present name.
    if (!schemaObjectExists(db, QStringLiteral("plieurs_noms")))
        return;
    Statement former =
        db.prepare(QStringLiteral("SELECT plieur_ascii, \"numéro\" FROM plieurs_noms WHERE "
                                  "typeof(plieur_ascii) = 'text' ORDER BY rowid"));
    while (former.step())
        insert(former.text(0), former.int64(1));
}

// Starts at the low bits of the hash and walks on, wrapping at the end: with 16 slots, hash 47
// starts at 15 and continues at 0. The walk ends because at least half the slots are free.
// Comparing hashes first avoids most text comparisons.
size_t MemberKeyTable::indexFor(QStringView key, size_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.at < 0 ||
            (slot.hash == hash && QStringView(m_keys).sliced(slot.at, slot.length) == key))
            return i;
    }
}

void MemberKeyTable::insert(const QString& key, qint64 number) {
    const size_t hash = qHash(QStringView(key));
    if (m_slots[indexFor(key, hash)].at >= 0)
        return;
    // Sixteen slots hold eight keys; the ninth doubles the table to 32 before it goes in.
    if (m_count + 1 > m_slots.size() / 2) {
        // Grown: the names members had before add to the register's count.
        std::vector<Slot> old(m_slots.size() * 2);
        // After the swap m_slots is the larger, empty table, which indexFor() must see to place
        // the old entries. Their stored hashes are reused, and the key text does not move.
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.at >= 0)
                m_slots[indexFor(QStringView(m_keys).sliced(slot.at, slot.length), slot.hash)] =
                    slot;
        }
    }
    // The slot is searched again because growing may have moved it. The size of m_keys is taken
    // before the append, as that is where the new key begins; an offset stays valid when the text
    // is reallocated.
    m_slots[indexFor(key, hash)] = Slot{hash, m_keys.size(), key.size(), number};
    m_keys.append(key);
    ++m_count;
}

std::optional<qint64> MemberKeyTable::find(const QString& key) const {
    // The hash must be made as in insert(), or the walk would start elsewhere and miss the key.
    const Slot& slot = m_slots[indexFor(key, qHash(QStringView(key)))];
    if (slot.at < 0)
        return std::nullopt;
    return slot.number;
}

} // namespace vemo
