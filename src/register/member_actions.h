#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vemo {

class Database;

// A register number as the user types it: a whole number that fits 32 bits, with or without a
// sign, blanks around it allowed. Anything else ("1,5", "1e3", "12abc") is not a number.
std::optional<qint32> parseRegisterNumber(const QString& text);

// A member name longer than the names of the daily list could never be found by an import.
// The refusal of a name longer than kMaxNameLength characters, or empty.
QString memberNameTooLong(const QString& name);

// The names the last import recorded as missing, the dummy first row left out.
qint64 countMissingNames(Database& db);

// The names of today's ranking that have no register number: its rows whose qv-ref is "???",
// the rows that today's grid shows so.
qint64 countTodayNamesNotFound(Database& db);

// The number proposed for the next member: the smallest free number after the last stored
// member's, or, when there is no such 32-bit number, the smallest number from 1 that no member
// has. None only when every
// such number is taken.
std::optional<qint32> proposedMemberNumber(Database& db);

struct NewMember {
    qint32 numero = 0;
    QString plieur; // stored exactly as typed
    // Set when the name was chosen in the missing list: today's ranking rows with that name get
    // the number, and its missing records go, in the same action.
    std::optional<QString> missingName;
};

struct RegistrationResult {
    enum class Outcome {
        Registered,   // a new member, on the active-member list too
        Attached,     // the number's member has that very name: the missing name went to it
        NumberTaken,  // another member has that number already
        NameKeyTaken, // a member has the name's key already: the import could not tell them apart
        NotInToday,   // the missing name is in no row of today's ranking
        NotInMissing, // the missing name is no longer on the missing list
        BlankEnds,    // the name begins or ends with a blank and no ranking holds it so
    };
    Outcome outcome = Outcome::Registered;
    // NumberTaken, NameKeyTaken: the member that holds the number or the key.
    qint64 existingNumber = 0;
    QString existingName;
    // Registered, Attached: the missing names that took the number (each once, as stored), the
    // rows of today's ranking that took it and the missing records removed.
    QStringList resolvedNames;
    qint64 rankingRows = 0;
    qint64 missingRemoved = 0;
    // The counts once registered; namesNotFound as countTodayNamesNotFound() gives it.
    qint64 members = 0;
    qint64 activeMembers = 0;
    qint64 missingNames = 0;
    qint64 namesNotFound = 0;
};

// Registers a member (with its name key) and puts it on the active-member list with both flags
// set; every name of the missing list with the same key is resolved at once, as the next
// import would find it. When the number's member already has that name and the name is missing
// (chosen, or on the list), the missing name is attached to it instead: its rows and records as
// above, the member's key set to the name's, nothing added. All in one transaction: a refusal
// or an engine error (StoreError, thrown) leaves every table as it was.
RegistrationResult registerMember(Database& db, const NewMember& member);

// The French message of a refused registration, empty when it was not refused. typedKey is
// the number box's text, shown as typed; name the member name as typed.
QString registrationRefusal(const RegistrationResult& result, const QString& typedKey,
                            const QString& name);

// A name typed with a blank at either end is refused unless today's or the previous day's
// ranking holds it exactly so (then it is a member's real name). Empty when it may be used.
QString blankEndsRefusal(Database& db, const QString& name);

struct RenameResult {
    enum class Outcome {
        Renamed,
        Unchanged,    // the number's member has that very name already
        NoSuchNumber, // no member has that number
        NameKeyTaken, // another number holds the name's key, as its name or a former one
        BlankEnds,    // as for a registration
    };
    Outcome outcome = Outcome::Renamed;
    QString formerName; // Renamed: the name the number gave up
    // NameKeyTaken: the number that holds the key and the name it holds it by.
    qint64 existingNumber = 0;
    QString existingName;
    // Renamed: the missing names the new name resolves (the member already listed under its
    // new name), the rows of today's ranking that took the number and the records removed.
    QStringList resolvedNames;
    qint64 rankingRows = 0;
    qint64 missingRemoved = 0;
    qint64 missingNames = 0;
    qint64 namesNotFound = 0;
};

// Gives a registered number a new name, its key recomputed. The former name stays attached to
// the number (plieurs_noms): the import still finds the member under it, and the history
// counts both names as one member. The number's active-member records take the new name, and
// the missing names with the new key are resolved as a registration resolves them. One
// transaction; a refusal or an engine error (StoreError) leaves every table as it was.
RenameResult renameMember(Database& db, qint32 numero, const QString& plieur);
// The French message of a refused rename; empty when it was not refused.
QString renameRefusal(const RenameResult& result, const QString& typedKey, const QString& name);

struct DeletionResult {
    bool deleted = false; // false: no member has that number
    QString plieur;       // the name it had
    qint64 members = 0;   // the counts once deleted
    qint64 activeMembers = 0;
};
// Removes a registered number with its active-member records and its former names, in one
// transaction. Today's ranking keeps the number until the next import, which lists its names
// as missing again. Throws StoreError.
DeletionResult deleteMember(Database& db, qint32 numero);

// Writes the two flags of the active-member record with that number, in one transaction.
// Returns false when no record has that number.
bool storeActiveFlags(Database& db, qint64 ref, bool actif, bool semaine);

} // namespace vemo
