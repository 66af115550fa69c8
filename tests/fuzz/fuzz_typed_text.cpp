// Feeds arbitrary text to what reads the windows' boxes: the register number check of the
// register window, the settings dialog's checks, the name key, the number reading of the
// progression and of the daily file. The number readers must agree with one another where
// their rules meet, and a member or a directory that passes the checks must be stored exactly
// as typed.
#include "common/windows1252.h"
#include "formats/vemo_file.h"
#include "fuzz_support.h"
#include "progression/progression.h"
#include "progression/progression_table.h"
#include "register/member_actions.h"
#include "register/name_key.h"
#include "settings/settings_check.h"
#include "store/active_members.h"
#include "store/database.h"
#include "store/member_register.h"
#include "store/settings_store.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr qint32 kTakenNumber = 1;
const QString kTakenName = QStringLiteral("Existant");

struct Scratch {
    QTemporaryDir dir;
    std::unique_ptr<vemo::Database> db;
    Scratch() {
        db = openScratchDatabase(dir);
        vemo::registerMember(*db, vemo::NewMember{kTakenNumber, kTakenName, std::nullopt});
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// Only ASCII blanks around a number: there the daily file's reading and the typed one meet.
bool onlyPlainBlanks(const QString& text) {
    for (const QChar c : text)
        if (c.isSpace() && c != u' ')
            return false;
    return true;
}

void checkNumbers(const QString& text) {
    const std::optional<qint32> typed = vemo::parseRegisterNumber(text);
    if (typed) {
        check(vemo::parseRegisterNumber(QString::number(*typed)) == typed);
        check(vemo::readGroupedNumber(text) == std::optional<qint64>(*typed));
    }
    if (onlyPlainBlanks(text))
        check(vemo::readWholeNumber(text) == typed);

    if (const std::optional<qint64> grouped = vemo::readGroupedNumber(text)) {
        for (const auto style : {vemo::NumberStyle::Grouped, vemo::NumberStyle::Plain})
            check(vemo::readGroupedNumber(vemo::formatWholeNumber(*grouped, style)) == grouped);
    }
}

// A key read back into its name: "0" and 7 digits give a code point, a lead 1 or 2 three
// digits of a Windows-1252 code, any other lead two. Only names without the control characters
// 0 to 31 read back (their codes are shorter).
std::optional<QString> readKeyBack(const QString& key) {
    const std::array<char16_t, 256>& windows1252 = vemo::windows1252Characters();
    QString name;
    qsizetype i = 0;
    while (i < key.size()) {
        const QChar lead = key.at(i);
        const qsizetype digits = lead == u'0' ? 8 : (lead == u'1' || lead == u'2') ? 3 : 2;
        if (i + digits > key.size())
            return std::nullopt;
        const uint value = key.mid(lead == u'0' ? i + 1 : i, lead == u'0' ? 7 : digits).toUInt();
        if (lead == u'0') {
            // By hand: a conversion from UCS-4 would drop a U+FEFF as a byte-order mark.
            if (value > 0xFFFF) {
                name += QChar(QChar::highSurrogate(value));
                name += QChar(QChar::lowSurrogate(value));
            } else {
                name += QChar(char16_t(value));
            }
        } else {
            if (value > 255)
                return std::nullopt;
            name += QChar(windows1252[value]);
        }
        i += digits;
    }
    return name;
}

// Digits only, one key for every Unicode spelling of a name, and no two names with one key.
void checkKey(const QString& name) {
    const QString key = vemo::calcul_ascii(name);
    for (const QChar c : key)
        check(c >= u'0' && c <= u'9');
    const QString composed = name.normalized(QString::NormalizationForm_C);
    check(vemo::calcul_ascii(composed) == key);
    check(vemo::calcul_ascii(name.normalized(QString::NormalizationForm_D)) == key);
    for (const QChar c : composed)
        if (c.unicode() < 32)
            return;
    check(readKeyBack(key) == std::optional<QString>(composed));
}

void checkSettingsBoxes(vemo::Database& db, const QString& pageSize, const QString& path) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
        const vemo::SettingsCheck result = vemo::checkSettings(pageSize, path, locale);
        if (!result.refusal.isEmpty())
            continue;
        check(result.pageSize >= 1 && !path.isEmpty() && path != vemo::kPathNotSet);
        vemo::writeSettings(db, path, double(result.pageSize));
        const vemo::Settings stored = vemo::readSettings(db);
        check(stored.path == path && stored.nbRec == double(result.pageSize));
    }
}

void checkRegistration(vemo::Database& db, const QString& key, const QString& name) {
    const std::optional<qint32> number = vemo::parseRegisterNumber(key);
    if (!number || name.trimmed().isEmpty())
        return;
    const vemo::RegistrationResult result =
        vemo::registerMember(db, vemo::NewMember{*number, name, std::nullopt});
    if (*number == kTakenNumber) {
        check(result.outcome == vemo::RegistrationResult::Outcome::NumberTaken &&
              result.existingName == kTakenName);
        return;
    }
    // One member per key: the same name under another number is refused.
    if (vemo::calcul_ascii(name) == vemo::calcul_ascii(kTakenName)) {
        check(result.outcome == vemo::RegistrationResult::Outcome::NameKeyTaken &&
              result.existingNumber == kTakenNumber && result.existingName == kTakenName);
        return;
    }
    // A name with a blank at an end is refused, as no ranking of the scratch base holds it.
    if (name.front().isSpace() || name.back().isSpace()) {
        check(result.outcome == vemo::RegistrationResult::Outcome::BlankEnds);
        return;
    }
    check(result.outcome == vemo::RegistrationResult::Outcome::Registered);
    const std::optional<vemo::MemberRecord> member = vemo::findMemberByNumber(db, *number);
    check(member && member->plieur == name && member->plieurAscii == vemo::calcul_ascii(name));
    const std::optional<vemo::ActiveMember> active = vemo::findActiveMember(db, *number);
    check(active && active->plieur == name && active->actif && active->semaine);
    // Back to the one member of the start, so that every input meets the same register.
    db.exec(
        QStringLiteral("DELETE FROM plieurs WHERE rowid > 1; DELETE FROM actifs WHERE rowid > 1"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first unit separator splits what goes into a number box from what goes into a
    // name or directory box.
    const qsizetype cut = text.indexOf(QChar(0x1F));
    const QString first = cut < 0 ? text : text.left(cut);
    const QString second = cut < 0 ? text : text.mid(cut + 1);

    checkNumbers(first);
    checkNumbers(second);
    checkKey(second);
    vemo::Database& db = *scratch().db;
    checkSettingsBoxes(db, first, second);
    checkRegistration(db, first, second);
    return 0;
}
