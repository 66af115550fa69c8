#pragma once

#include <QString>

namespace vemo {

enum class RefusalReason {
    CannotOpen,
    ReadError,
    NoMarker,
    NoSeparator,
    NoEndLine,
    NoDateLine,
    MissingSeparators,
    BadPos,
    BadFolding,
    NameTooLong,
    LineTooLong,
    EmptyList,
    Utf16,
    LfLineEnds,
    InvalidUtf8,
    NulCharacter,
    LfInWu,
    DateLineHoldsTab,
    ListGoesOnAfterDate,
};

// Why a daily file is not imported, and where.
struct FileRefusal {
    QString file;
    qint64 line = 0; // 0 when the file could not be read at all
    RefusalReason reason = RefusalReason::CannotOpen;
    // The text at fault, or what the system said; for a list cut short, the number of the
    // line that ended it.
    QString detail;

    // The French text shown in the window, for the whole base.
    QString message() const;
    // The same for a console, where no file was picked from a list: it names the file.
    QString messageNamingFile() const;
    // The reason naming the file, for that file alone (without the sentence on the base).
    QString reasonNamingFile() const;
};

inline const QString kNotAVemoFile = QStringLiteral(
    "Le fichier sélectionné n'est pas un fichier Vemo.\r\nVeuillez choisir le bon fichier.");

} // namespace vemo
