#include "folders/folder_actions.h"

#include "common/whole_number.h"
#include "import/name_key.h"
#include "store/active_folders.h"
#include "store/database.h"
#include "store/folder_register.h"
#include "store/missing_names.h"
#include "store/rankings_store.h"

#include <QList>
#include <algorithm>
#include <limits>

namespace vemo {

std::optional<qint32> parseRegisterNumber(const QString& text) {
    return parseWholeNumber(text, Blanks::Whitespace);
}

QString folderNameTooLong(const QString& name) {
    const qsizetype length = name.toUcs4().size();
    if (length <= kMaxFolderNameLength)
        return QString();
    return QStringLiteral("Nom du plieur trop long : %1 caractères (%2 au plus).")
        .arg(length)
        .arg(kMaxFolderNameLength);
}

qint64 countMissingNames(Database& db) {
    return std::max<qint64>(0, countMissingRows(db) - 1);
}

RegistrationResult registerFolder(Database& db, const NewFolder& folder) {
    using Outcome = RegistrationResult::Outcome;
    RegistrationResult result;
    Transaction transaction(db);

    if (const std::optional<FolderRecord> existing = findFolderByNumber(db, folder.numero)) {
        result.outcome = Outcome::NumberTaken;
        result.existingName = existing->plieur;
        return result;
    }
    if (folder.missingName) {
        result.rankingRows =
            setTodayQvRefByName(db, *folder.missingName, QString::number(folder.numero));
        if (result.rankingRows == 0) {
            result.outcome = Outcome::NotInToday;
            return result;
        }
        result.missingRemoved = deleteMissingByName(db, *folder.missingName);
        if (result.missingRemoved == 0) {
            result.outcome = Outcome::NotInMissing;
            result.rankingRows = 0;
            return result;
        }
    }

    // The key of the name as typed, the one the daily import looks the folder up by.
    addFolder(db, FolderRecord{folder.numero, folder.plieur, calcul_ascii(folder.plieur)});
    addActiveFolder(db, ActiveFolder{folder.numero, folder.plieur, true, true});
    result.folders = countFolders(db);
    result.activeFolders = countActiveFolders(db);
    result.missingNames = countMissingNames(db);
    transaction.commit();
    return result;
}

bool storeActiveFlags(Database& db, qint64 ref, bool actif, bool semaine) {
    Transaction transaction(db);
    if (!updateActiveFlags(db, ref, actif, semaine))
        return false;
    transaction.commit();
    return true;
}

} // namespace vemo
