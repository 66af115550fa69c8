#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vemo {

class Database;

// A register number as the user types it: a whole number that fits 32 bits, with or without a
// sign, blanks around it allowed. Anything else ("1,5", "1e3", "12abc") is not a number.
std::optional<qint32> parseRegisterNumber(const QString& text);

// A folder name longer than the names of the daily list could never be found by an import.
// The refusal of a name longer than kMaxNameLength characters, or empty.
QString folderNameTooLong(const QString& name);

// The names the last import recorded as missing, the dummy first row left out.
qint64 countMissingNames(Database& db);

// The names of today's ranking that have no register number: its rows whose qv-ref is "???",
// the rows that today's grid shows so.
qint64 countTodayNamesNotFound(Database& db);

// The number proposed for the next folder: the smallest free number after the last stored
// folder's, or, when there is no such 32-bit number, the smallest number from 1 that no folder
// has. None only when every
// such number is taken.
std::optional<qint32> proposedFolderNumber(Database& db);

struct NewFolder {
    qint32 numero = 0;
    QString plieur; // stored exactly as typed
    // Set when the name was chosen in the missing list: today's ranking rows with that name get
    // the number, and its missing records go, in the same action.
    std::optional<QString> missingName;
};

struct RegistrationResult {
    enum class Outcome {
        Registered,   // a new folder, on the active-folder list too
        Attached,     // the number's folder has that very name: the missing name went to it
        NumberTaken,  // another folder has that number already
        NameKeyTaken, // a folder has the name's key already: the import could not tell them apart
        NotInToday,   // the missing name is in no row of today's ranking
        NotInMissing, // the missing name is no longer on the missing list
        BlankEnds,    // the name begins or ends with a blank and no ranking holds it so
    };
    Outcome outcome = Outcome::Registered;
    // NumberTaken, NameKeyTaken: the folder that holds the number or the key.
    qint64 existingNumber = 0;
    QString existingName;
    // Registered, Attached: the missing names that took the number (each once, as stored), the
    // rows of today's ranking that took it and the missing records removed.
    QStringList resolvedNames;
    qint64 rankingRows = 0;
    qint64 missingRemoved = 0;
    // The counts once registered; namesNotFound as countTodayNamesNotFound() gives it.
    qint64 folders = 0;
    qint64 activeFolders = 0;
    qint64 missingNames = 0;
    qint64 namesNotFound = 0;
};

// Registers a folder (with its name key) and puts it on the active-folder list with both flags
// set; every name of the missing list with the same key is resolved at once, as the next
// import would find it. When the number's folder already has that name and the name is missing
// (chosen, or on the list), the missing name is attached to it instead: its rows and records as
// above, the folder's key set to the name's, nothing added. All in one transaction: a refusal
// or an engine error (StoreError, thrown) leaves every table as it was.
RegistrationResult registerFolder(Database& db, const NewFolder& folder);

// The French message of a refused registration, empty when it was not refused. typedKey is
// the number box's text, shown as typed; name the folder name as typed.
QString registrationRefusal(const RegistrationResult& result, const QString& typedKey,
                            const QString& name);

// A name typed with a blank at either end is refused unless today's or the previous day's
// ranking holds it exactly so (then it is a member's real name). Empty when it may be used.
QString blankEndsRefusal(Database& db, const QString& name);

struct RenameResult {
    enum class Outcome {
        Renamed,
        Unchanged,    // the number's folder has that very name already
        NoSuchNumber, // no folder has that number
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
// the number (plieurs_noms): the import still finds the folder under it, and the history
// counts both names as one member. The number's active-folder records take the new name, and
// the missing names with the new key are resolved as a registration resolves them. One
// transaction; a refusal or an engine error (StoreError) leaves every table as it was.
RenameResult renameFolder(Database& db, qint32 numero, const QString& plieur);
// The French message of a refused rename; empty when it was not refused.
QString renameRefusal(const RenameResult& result, const QString& typedKey, const QString& name);

struct DeletionResult {
    bool deleted = false; // false: no folder has that number
    QString plieur;       // the name it had
    qint64 folders = 0;   // the counts once deleted
    qint64 activeFolders = 0;
};
// Removes a registered number with its active-folder records and its former names, in one
// transaction. Today's ranking keeps the number until the next import, which lists its names
// as missing again. Throws StoreError.
DeletionResult deleteFolder(Database& db, qint32 numero);

// Writes the two flags of the active-folder record with that number, in one transaction.
// Returns false when no record has that number.
bool storeActiveFlags(Database& db, qint64 ref, bool actif, bool semaine);

} // namespace vemo
