#include "formats/vemo_refusal.h"

#include "common/file_names.h"
#include "common/text_rules.h"
#include "formats/line_reader.h"
#include "formats/refusal_text.h"
#include "formats/vemo_file.h"

namespace vemo {

namespace {

// The text at fault is quoted in the message, cut to a readable length.
constexpr int kQuotedLength = 40;

QString quoted(const QString& text) {
    if (characterCount(text) <= kQuotedLength)
        return QStringLiteral("« %1 »").arg(text);
    return QStringLiteral("« %1… »").arg(cutToCharacters(text, kQuotedLength));
}

// What is wrong, in the words of the message's "Ligne N : ..." line.
QString reasonText(const FileRefusal& refusal) {
    switch (refusal.reason) {
    case RefusalReason::NoSeparator:
        return QStringLiteral("le fichier se termine sans la ligne de tirets (« --- ») qui "
                              "annonce la liste");
    case RefusalReason::NoEndLine:
        return QStringLiteral("le fichier se termine au milieu de la liste, sans la ligne qui "
                              "la clôt ni la ligne de la date");
    case RefusalReason::NoDateLine:
        return QStringLiteral("le fichier se termine sans la ligne de la date, attendue après "
                              "la fin de la liste");
    case RefusalReason::MissingSeparators:
        return QStringLiteral("il manque des tabulations : une ligne de la liste a cinq champs "
                              "(position, folding, plieur, points, WU)");
    case RefusalReason::BadPos:
        return QStringLiteral("la position %1 n'est pas un nombre entier (32 bits)")
            .arg(quoted(refusal.detail));
    case RefusalReason::BadFolding:
        return QStringLiteral("le folding %1 n'est pas un nombre entier (32 bits)")
            .arg(quoted(refusal.detail));
    case RefusalReason::NameTooLong:
        return QStringLiteral("le nom du plieur %1 a %2 caractères (%3 au plus)")
            .arg(quoted(refusal.detail), QString::number(characterCount(refusal.detail)),
                 QString::number(kMaxNameLength));
    case RefusalReason::LineTooLong:
        return QStringLiteral("la ligne dépasse %1 octets").arg(kMaxLineBytes);
    case RefusalReason::EmptyList:
        return QStringLiteral("la liste du jour est vide (la ligne qui suit la ligne de tirets "
                              "ne commence pas par un chiffre)");
    case RefusalReason::Utf16:
        return QStringLiteral("le fichier est écrit en UTF-16 ; enregistrez-le en ANSI "
                              "(Windows-1252) ou en UTF-8");
    case RefusalReason::LfLineEnds:
        return QStringLiteral("les lignes du fichier finissent par un saut de ligne seul (LF), "
                              "alors qu'un fichier Vemo les finit par CR LF");
    case RefusalReason::InvalidUtf8:
        return QStringLiteral("le fichier commence par la marque de l'UTF-8, mais cette ligne "
                              "n'est pas écrite en UTF-8 valide");
    case RefusalReason::NulCharacter:
        return QStringLiteral("la ligne contient un caractère nul (code 0)");
    case RefusalReason::LfInWu:
        return QStringLiteral("le champ WU contient un saut de ligne seul (LF) : la ligne "
                              "suivante de la liste y est sans doute collée");
    case RefusalReason::DateLineHoldsTab:
        return QStringLiteral("la ligne de la date contient une tabulation, comme une ligne de "
                              "la liste : la ligne %1 (vide, ou qui ne commence pas par un "
                              "chiffre) coupe sans doute la liste")
            .arg(refusal.detail);
    case RefusalReason::ListGoesOnAfterDate:
        return QStringLiteral("la liste reprend après la ligne de la date : la ligne %1 (vide, "
                              "ou qui ne commence pas par un chiffre) la coupe sans doute")
            .arg(refusal.detail);
    case RefusalReason::CannotOpen:
    case RefusalReason::ReadError:
    case RefusalReason::NoMarker:
        break;
    }
    return refusal.detail;
}

} // namespace

QString FileRefusal::reasonNamingFile() const {
    switch (reason) {
    case RefusalReason::NoMarker:
        return QStringLiteral("Le fichier « %1 » n'est pas un fichier Vemo : sa première ligne "
                              "ne porte pas la mention %2.")
            .arg(shownFileName(file), kMarker);
    case RefusalReason::CannotOpen:
        return cannotOpenFileText(file, detail);
    case RefusalReason::ReadError:
        return readErrorText(file, line, detail);
    default:
        return refusedAtLineText(file, line, reasonText(*this));
    }
}

QString FileRefusal::messageNamingFile() const {
    return withBaseUnchanged(reasonNamingFile());
}

QString FileRefusal::message() const {
    if (reason == RefusalReason::NoMarker)
        return kNotAVemoFile;
    return messageNamingFile();
}

} // namespace vemo
