#pragma once

#include "store/database.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

// One row of plieurs: a registered member.
struct MemberRecord {
    qint64 numero = 0;
    QString plieur;
    QString plieurAscii; // the name key the daily import looks the member up by
};

// The whole register in ascending number order.
std::vector<MemberRecord> readMembersByNumber(Database& db);
// The number of the last member in storage order, if any.
std::optional<qint64> lastStoredMemberNumber(Database& db);
std::optional<MemberRecord> findMemberByNumber(Database& db, qint64 numero);
void addMember(Database& db, const MemberRecord& member);
qint64 countMembers(Database& db);
// The first member (in storage order) with that name key, as the daily import finds it.
std::optional<MemberRecord> findMemberByKey(Database& db, const QString& key);
// Writes the name key of the member findMemberByNumber() gives for that number.
void setMemberKeyByNumber(Database& db, qint64 numero, const QString& key);

// Whether some member has that number.
bool memberNumberTaken(Database& db, qint64 numero);
// The smallest whole number from `from` to `to` that no member has, searched upwards from the
// numbers in use; none when every one is taken.
std::optional<qint64> smallestFreeMemberNumber(Database& db, qint64 from, qint64 to);

// A register row as the key upgrade sees it.
struct StoredMemberKey {
    qint64 rowid = 0;
    QString plieur;
    QString plieurAscii;
};
// The rows whose name holds a character beyond U+00FF or one of U+0080 to U+009F (a name of
// other characters only is in NFC and all in Windows-1252, so it gives the same key under every
// rule) and whose key holds "63": the older rule wrote 63 (a question mark) for every character
// outside Windows-1252, so a key without it is none of the older forms. Some current keys and
// some Windows-1252 names come too (€, Œ...); the caller tells them apart.
std::vector<StoredMemberKey> readMemberKeysToCheck(Database& db);

// Writes name keys by rowid through one prepared statement.
class MemberKeyWriter {
public:
    explicit MemberKeyWriter(Database& db);
    void set(qint64 rowid, const QString& key);

private:
    Statement m_update;
};

// Finds register numbers by name key, one prepared statement for a whole import.
class MemberKeyLookup {
public:
    explicit MemberKeyLookup(Database& db);
    // The number of the first member (in storage order) with that key.
    std::optional<qint64> find(const QString& key);

private:
    Statement m_select;
};

// The register's name keys with their numbers, read in one pass for a whole import: each name
// of the day is then found without a query, and what is held grows with the register, not with
// the day's list. A key held by several members gives the first one in storage order, as
// MemberKeyLookup does; the keys of former names (plieurs_noms) come after every present one.
class MemberKeyTable {
public:
    explicit MemberKeyTable(Database& db);
    std::optional<qint64> find(const QString& key) const;

private:
    // The keys lie one after the other in one text and are found through an open-addressed
    // table: a register of tens of thousands of members is read, searched and let go without
    // an allocation per key.
    struct Slot {
        size_t hash = 0;
        qsizetype at = -1; // where the key begins in m_keys; -1: a free slot
        qsizetype length = 0;
        qint64 number = 0;
    };
    // The slot that holds key, or the free one where it would go.
    size_t indexFor(QStringView key, size_t hash) const;
    // The first member found with a key keeps it.
    void insert(const QString& key, qint64 number);
    QString m_keys;
    std::vector<Slot> m_slots; // a power of two, never more than half full
    size_t m_count = 0;
};

} // namespace vemo
