#pragma once

#include <QString>
#include <optional>

namespace vemo {

class Database;

// A register number as the user types it: a whole number that fits 32 bits, with or without a
// sign, blanks around it allowed. Anything else ("1,5", "1e3", "12abc") is not a number.
std::optional<qint32> parseRegisterNumber(const QString& text);

// A folder name longer than the names of the daily list could never be found by an import.
constexpr int kMaxFolderNameLength = 100;
// The refusal of a name longer than kMaxFolderNameLength characters, or empty.
QString folderNameTooLong(const QString& name);

// The names the last import recorded as missing, the dummy first row left out.
qint64 countMissingNames(Database& db);

struct NewFolder {
    qint32 numero = 0;
    QString plieur; // stored exactly as typed
    // Set when the name comes from the missing list: today's ranking rows with that name get
    // the number, and its missing records go, in the same action.
    std::optional<QString> missingName;
};

struct RegistrationResult {
    enum class Outcome {
        Registered,
        NumberTaken,  // another folder has that number already
        NotInToday,   // the missing name is in no row of today's ranking
        NotInMissing, // the missing name is no longer on the missing list
    };
    Outcome outcome = Outcome::Registered;
    QString existingName;   // NumberTaken: the folder that holds the number
    qint64 rankingRows = 0; // rows of today's ranking that took the number
    qint64 missingRemoved = 0;
    // The counts once registered.
    qint64 folders = 0;
    qint64 activeFolders = 0;
    qint64 missingNames = 0;
};

// Registers a folder (with its name key) and puts it on the active-folder list with both flags
// set, all in one transaction: a refusal or an engine error (StoreError, thrown) leaves every
// table as it was.
RegistrationResult registerFolder(Database& db, const NewFolder& folder);

// Writes the two flags of the active-folder record with that number, in one transaction.
// Returns false when no record has that number.
bool storeActiveFlags(Database& db, qint64 ref, bool actif, bool semaine);

} // namespace vemo
