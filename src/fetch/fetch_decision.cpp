#include "fetch/fetch_decision.h"

#include "common/calendar_day.h"

namespace vemo {

FetchDecision decideFetchedFile(const FetchedFile& file) {
    FetchDecision decision;
    if (file.outcome != DownloadOutcome::Fetched) {
        decision.verdict = FetchVerdict::NothingNew;
        decision.why = QStringLiteral("fichier inchangé depuis le dernier téléchargement");
        return decision;
    }
    if (file.kind == SummaryKind::Teams) {
        if (file.teamDayHeld) {
            decision.verdict = FetchVerdict::NothingNew;
            decision.why = QStringLiteral("le résumé des équipes du %1 est déjà importé")
                               .arg(file.listingDate);
            decision.markAnyway = true;
        }
        return decision;
    }
    if (!file.listingDate.isEmpty() && file.listingDate == file.todayDate) {
        decision.verdict = FetchVerdict::NothingNew;
        decision.why =
            QStringLiteral("le classement du %1 est déjà celui du jour").arg(file.todayDate);
        decision.markAnyway = true;
        return decision;
    }
    // A server that hands back an older listing (a stale mirror) has nothing new either:
    // importing it would need --ancien, which a scheduled run never gives.
    const std::optional<QDateTime> listing = listingInstantOf(file.listingDate);
    const std::optional<QDateTime> today = listingInstantOf(file.todayDate);
    if (listing && today && *listing < *today) {
        decision.verdict = FetchVerdict::NothingNew;
        decision.why = QStringLiteral("le classement reçu, du %1, est plus ancien que celui du "
                                      "jour (%2)")
                           .arg(file.listingDate, file.todayDate);
    }
    return decision;
}

QString nothingNewText(const QString& url, const QString& why) {
    return QStringLiteral("Rien de nouveau à %1 : %2.").arg(shownAddress(url), why);
}

} // namespace vemo
