// Feeds arbitrary text to what reads the windows' boxes: the register number check of the
// folder window, the settings dialog's checks, the name key, the number reading of the
// progression and of the daily file. The number readers must agree with one another where
// their rules meet, and a folder or a directory that passes the checks must be stored exactly
// as typed.
#include "folders/folder_actions.h"
#include "fuzz_support.h"
#include "import/name_key.h"
#include "import/vemo_file.h"
#include "progression/progression.h"
#include "progression/progression_table.h"
#include "settings/settings_check.h"
#include "store/active_folders.h"
#include "store/database.h"
#include "store/folder_register.h"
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
        vemo::registerFolder(*db, vemo::NewFolder{kTakenNumber, kTakenName, std::nullopt});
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

void checkKey(const QString& name) {
    const QString key = vemo::calcul_ascii(name);
    QString expected;
    const QList<uint> codes = name.toUcs4();
    for (const uint code : codes)
        expected += QString::number(vemo::windows1252Code(char32_t(code)));
    check(key == expected);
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
        vemo::registerFolder(db, vemo::NewFolder{*number, name, std::nullopt});
    if (*number == kTakenNumber) {
        check(result.outcome == vemo::RegistrationResult::Outcome::NumberTaken &&
              result.existingName == kTakenName);
        return;
    }
    check(result.outcome == vemo::RegistrationResult::Outcome::Registered);
    const std::optional<vemo::FolderRecord> folder = vemo::findFolderByNumber(db, *number);
    check(folder && folder->plieur == name && folder->plieurAscii == vemo::calcul_ascii(name));
    const std::optional<vemo::ActiveFolder> active = vemo::findActiveFolder(db, *number);
    check(active && active->plieur == name && active->actif && active->semaine);
    // Back to the one folder of the start, so that every input meets the same register.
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
