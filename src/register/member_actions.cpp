/*
 * Carries out the changes a user makes to the member register and words their refusals in French.
 * Registering, renaming and deleting a member and storing the active flags each open a
 * Transaction, and every path that refuses returns before commit(), so nothing written up to that
 * point is kept. Registering and renaming share one course: compute the name key with
 * calcul_ascii, check number, key and blank ends, write the member, then give its number to the
 * missing names with the same key. The counts in the results are read inside the transaction,
 * after the writes. The refusal functions turn a result's outcome into the message and return an
 * empty string on success.
 */
#include "register/member_actions.h"

#include "common/text_rules.h"
#include "common/whole_number.h"
#include "register/name_key.h"
#include "store/active_members.h"
#include "store/database.h"
#include "store/member_register.h"
#include "store/missing_names.h"
#include "store/rankings_store.h"
#include "store/register_names.h"

#include <QList>
#include <algorithm>
#include <limits>
#include <utility>

namespace vemo {

std::optional<qint32> parseRegisterNumber(const QString& text) {
    return parseWholeNumber(text, Blanks::Whitespace);
}

// The limit counts characters as characterCount() does, and a name of exactly kMaxNameLength still
// passes. The message states both the actual length and the limit.
QString memberNameTooLong(const QString& name) {
    const qsizetype length = characterCount(name);
    if (length <= kMaxNameLength)
        return QString();
    return QStringLiteral("Nom du plieur trop long : %1 caractères (%2 au plus).")
        .arg(length)
        .arg(kMaxNameLength);
}

qint64 countMissingNames(Database& db) {
    // The dummy first row is taken off the row count; with no rows at all the difference would be
    // -1, so it is held at 0.
    return std::max<qint64>(0, countMissingRows(db) - 1);
}

qint64 countTodayNamesNotFound(Database& db) {
    return countTodayRowsWithQvRef(db, kUnknownQvRef);
}

// With 41 stored last and 42 already taken, the first search starts at 42 and gives 43. When the
// last number is 2147483647 or beyond the 32-bit range, nothing can follow it and the search
// restarts from 1. The lower bound is kSmallest - 1 because the search begins at the last number
// plus one, which is then just within range. The work is done in 64 bits so that this addition
// cannot overflow.
std::optional<qint32> proposedMemberNumber(Database& db) {
    constexpr qint64 kLargest = std::numeric_limits<qint32>::max();
    constexpr qint64 kSmallest = std::numeric_limits<qint32>::min();
    const std::optional<qint64> last = lastStoredMemberNumber(db);
    if (!last)
        return 1;
    // A number after the last one already taken (registered by hand meanwhile) is skipped:
    // the proposal is always one "Ajouter" accepts.
    if (*last >= kSmallest - 1 && *last < kLargest)
        if (const std::optional<qint64> after = smallestFreeMemberNumber(db, *last + 1, kLargest))
            return qint32(*after);
    const std::optional<qint64> free = smallestFreeMemberNumber(db, 1, kLargest);
    if (!free)
        return std::nullopt;
    return qint32(*free);
}

namespace {

using Outcome = RegistrationResult::Outcome;

// The counts keep their defaults, so a refusal never reports rows touched before it was decided.
// The holder is passed only for outcomes whose message names another member.
RegistrationResult refused(Outcome outcome, const MemberRecord& holder = {}) {
    RegistrationResult result;
    result.outcome = outcome;
    result.existingNumber = holder.numero;
    result.existingName = holder.plieur;
    return result;
}

QString blankEndsMessage(const QString& name) {
    return QStringLiteral("Le nom « ") + name +
           QStringLiteral(" » commence ou finit par un blanc, et aucun classement ne le porte "
                          "ainsi.");
}

// The names of the missing list that the next import would find under this key.
QStringList missingNamesWithKey(Database& db, const QString& key) {
    // The key is computed afresh from each missing name. A name found on several records is listed
    // once, since the updates and deletions that follow work by name and a second pass would find
    // nothing left to do.
    QStringList names;
    for (const MissingRecord& record : readMissingNames(db))
        if (calcul_ascii(record.plieur) == key && !names.contains(record.plieur))
            names << record.plieur;
    return names;
}

} // namespace

RegistrationResult registerMember(Database& db, const NewMember& member) {
    Transaction transaction(db);
    // The key of the name as typed, the one the daily import looks the member up by.
    const QString key = calcul_ascii(member.plieur);
    const QString number = QString::number(member.numero);
    QStringList missingNames = missingNamesWithKey(db, key);

    const std::optional<MemberRecord> numbered = findMemberByNumber(db, member.numero);
    // The number's member with this very name, while the name is missing: the user gives the
    // missing name to the member it belongs to.
    const bool attach = numbered && calcul_ascii(numbered->plieur) == key &&
                        (member.missingName || !missingNames.isEmpty());
    if (numbered && !attach)
        return refused(Outcome::NumberTaken, *numbered);
    // Having the key already is no obstacle when attaching, provided the holder is the very number
    // being attached to. Any other holder is a conflict, as one key must not lead to two numbers.
    if (const std::optional<MemberRecord> holder = findMemberByKey(db, key))
        if (!attach || holder->numero != member.numero)
            return refused(Outcome::NameKeyTaken, *holder);
    // A name another number had before a rename still leads the import to that number.
    if (const std::optional<MemberRecord> former = findFormerNameByKey(db, key))
        if (former->numero != member.numero)
            return refused(Outcome::NameKeyTaken, *former);
    if (!blankEndsRefusal(db, member.plieur).isEmpty())
        return refused(Outcome::BlankEnds);

    RegistrationResult result;
    result.outcome = attach ? Outcome::Attached : Outcome::Registered;
    // The name chosen in the missing list must be found both in today's ranking and among the
    // missing records. These refusals come after a write has been tried, and rely on the
    // uncommitted transaction to drop it.
    if (member.missingName) {
        result.rankingRows = setTodayQvRefByName(db, *member.missingName, number);
        if (result.rankingRows == 0)
            return refused(Outcome::NotInToday);
        result.missingRemoved = deleteMissingByName(db, *member.missingName);
        if (result.missingRemoved == 0)
            return refused(Outcome::NotInMissing);
        result.resolvedNames << *member.missingName;
        // The chosen name has just been handled, so it leaves the list; otherwise the loop below
        // would enter it twice in resolvedNames. Nothing is removed when its key differs from the
        // typed name's.
        missingNames.removeAll(*member.missingName);
    }
    // These further spellings were not picked by the user, so one without a row in today's ranking
    // is no reason to refuse: it simply adds 0 to the count.
    for (const QString& name : std::as_const(missingNames)) {
        result.rankingRows += setTodayQvRefByName(db, name, number);
        result.missingRemoved += deleteMissingByName(db, name);
        result.resolvedNames << name;
    }

    // Attaching adds no member and leaves the name as stored; only a stored key that differs from
    // the computed one is rewritten, so that the import finds the member by it.
    if (attach) {
        if (numbered->plieurAscii != key)
            setMemberKeyByNumber(db, member.numero, key);
    } else {
        addMember(db, MemberRecord{member.numero, member.plieur, key});
        addActiveMember(db, ActiveMember{member.numero, member.plieur, true, true});
    }
    result.members = countMembers(db);
    result.activeMembers = countActiveMembers(db);
    result.missingNames = countMissingNames(db);
    result.namesNotFound = countTodayNamesNotFound(db);
    transaction.commit();
    return result;
}

QString registrationRefusal(const RegistrationResult& result, const QString& typedKey,
                            const QString& name) {
    switch (result.outcome) {
    case Outcome::Registered:
    case Outcome::Attached:
        return QString();
    case Outcome::NumberTaken:
        return QStringLiteral("La clé ") + typedKey + QStringLiteral(" existe déjà pour ") +
               result.existingName + QStringLiteral(".");
    case Outcome::NameKeyTaken:
        return QStringLiteral("Le plieur %1 est déjà enregistré sous la clé %2 (%3).")
            .arg(name, QString::number(result.existingNumber), result.existingName);
    case Outcome::NotInToday:
        return QStringLiteral("Folding ") + name +
               QStringLiteral(" non trouvé dans la liste des Vemo du jour.");
    case Outcome::NotInMissing:
        return QStringLiteral("Erreur. ") + name + QStringLiteral(" non trouvé.");
    case Outcome::BlankEnds:
        return blankEndsMessage(name);
    }
    return QString();
}

QString blankEndsRefusal(Database& db, const QString& name) {
    // Emptiness is tested first because front() and back() need at least one character. The
    // ranking is queried only for a name that does have a blank at one end.
    if (name.isEmpty() || (!name.front().isSpace() && !name.back().isSpace()))
        return QString();
    if (rankingHoldsName(db, name))
        return QString();
    return blankEndsMessage(name);
}

RenameResult renameMember(Database& db, qint32 numero, const QString& plieur) {
    using Renamed = RenameResult::Outcome;
    const auto refusedRename = [](Renamed outcome, const MemberRecord& holder = {}) {
        RenameResult result;
        result.outcome = outcome;
        result.existingNumber = holder.numero;
        result.existingName = holder.plieur;
        return result;
    };
    Transaction transaction(db);
    const std::optional<MemberRecord> numbered = findMemberByNumber(db, numero);
    if (!numbered)
        return refusedRename(Renamed::NoSuchNumber);
    // The comparison is on the exact name, not the key: a change from a decomposed to a composed
    // "é" keeps the key but is still a rename. For the same reason the number itself may hold the
    // new key in the checks below.
    if (numbered->plieur == plieur)
        return refusedRename(Renamed::Unchanged, *numbered);
    if (!blankEndsRefusal(db, plieur).isEmpty())
        return refusedRename(Renamed::BlankEnds);
    const QString key = calcul_ascii(plieur);
    if (const std::optional<MemberRecord> holder = findMemberByKey(db, key))
        if (holder->numero != numero)
            return refusedRename(Renamed::NameKeyTaken, *holder);
    if (const std::optional<MemberRecord> former = findFormerNameByKey(db, key))
        if (former->numero != numero)
            return refusedRename(Renamed::NameKeyTaken, *former);

    RenameResult result;
    result.formerName = numbered->plieur;
    // Renaming A to B and later back to A first files B as a former name, then removes A from the
    // former names, so the present name is not listed as a former one too.
    addFormerName(db, MemberRecord{numero, numbered->plieur, calcul_ascii(numbered->plieur)});
    // A name the number had before is its present one again.
    deleteFormerName(db, numero, plieur);
    setMemberName(db, numero, plieur, key);

    const QString number = QString::number(numero);
    for (const QString& name : missingNamesWithKey(db, key)) {
        result.rankingRows += setTodayQvRefByName(db, name, number);
        result.missingRemoved += deleteMissingByName(db, name);
        result.resolvedNames << name;
    }
    result.missingNames = countMissingNames(db);
    result.namesNotFound = countTodayNamesNotFound(db);
    transaction.commit();
    return result;
}

QString renameRefusal(const RenameResult& result, const QString& typedKey, const QString& name) {
    using Renamed = RenameResult::Outcome;
    switch (result.outcome) {
    case Renamed::Renamed:
        return QString();
    case Renamed::Unchanged:
        return QStringLiteral("Le plieur de la clé ") + typedKey +
               QStringLiteral(" s'appelle déjà ") + name + QStringLiteral(".");
    case Renamed::NoSuchNumber:
        return QStringLiteral("La clé ") + typedKey + QStringLiteral(" n'existe pas.");
    case Renamed::NameKeyTaken:
        return QStringLiteral("Le plieur %1 est déjà enregistré sous la clé %2 (%3).")
            .arg(name, QString::number(result.existingNumber), result.existingName);
    case Renamed::BlankEnds:
        return blankEndsMessage(name);
    }
    return QString();
}

DeletionResult deleteMember(Database& db, qint32 numero) {
    Transaction transaction(db);
    DeletionResult result;
    const std::optional<MemberRecord> numbered = findMemberByNumber(db, numero);
    if (!numbered)
        return result;
    // The name is taken from the record read beforehand, as it can no longer be looked up once the
    // number is gone.
    result.plieur = numbered->plieur;
    result.deleted = deleteMemberNumber(db, numero) > 0;
    result.members = countMembers(db);
    result.activeMembers = countActiveMembers(db);
    transaction.commit();
    return result;
}

bool storeActiveFlags(Database& db, qint64 ref, bool actif, bool semaine) {
    Transaction transaction(db);
    // When no record was updated the function leaves without committing.
    if (!updateActiveFlags(db, ref, actif, semaine))
        return false;
    transaction.commit();
    return true;
}

} // namespace vemo
