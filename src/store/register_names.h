#pragma once

#include "store/member_register.h"

#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// A name a register number has: its present name (plieurs) or one it had before a rename
// (plieurs_noms).
struct RegisterName {
    qint64 numero = 0;
    QString plieur;
};

// Every name of the register: the present names in storage order, then the former names in
// the order they were given up. Without plieurs_noms (a base opened read-only that predates
// it), the present names only.
std::vector<RegisterName> readRegisterNames(Database& db);
// The names one number has had, its present name first; empty when the number has none.
std::vector<QString> readNamesOfNumber(Database& db, qint64 numero);

// The first former name (in the order they were given up) with that key, as the import finds
// it when no present name has the key.
std::optional<MemberRecord> findFormerNameByKey(Database& db, const QString& key);

// Keeps a name the number gives up. The name the number takes back, if it had it before,
// leaves the former names (it is the present one again).
void addFormerName(Database& db, const MemberRecord& former);
void deleteFormerName(Database& db, qint64 numero, const QString& plieur);

// Gives the number's member (its first in storage order) a new name and key, and its
// active-member records the new name.
void setMemberName(Database& db, qint64 numero, const QString& plieur, const QString& key);

// Removes every member with that number, its active-member records and its former names;
// returns how many members went.
qint64 deleteMemberNumber(Database& db, qint64 numero);

// Whether today's or the previous day's ranking has a row with that name exactly as written.
bool rankingHoldsName(Database& db, const QString& plieur);

} // namespace vemo
