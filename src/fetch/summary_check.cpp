#include "fetch/summary_check.h"

#include "common/french_digits.h"
#include "formats/daily_format.h"
#include "formats/summary_rules.h"
#include "formats/team_summary.h"
#include "streams/bzip2_parallel.h"

#include <QFile>

namespace vemo {

namespace {

bool looksLikeHtml(QByteArray start) {
    start = start.trimmed().toLower();
    return start.startsWith('<') || start.contains("<html") || start.contains("<!doctype");
}

// Line n (from 0) of head without its end; false while head does not hold its end yet.
bool lineOf(QByteArrayView head, int n, QByteArrayView& line) {
    qsizetype from = 0;
    for (int i = 0;; ++i) {
        const qsizetype end = head.indexOf('\n', from);
        if (end < 0)
            return false;
        if (i == n) {
            line = head.sliced(from, end - from);
            if (line.endsWith('\r'))
                line.chop(1);
            return true;
        }
        from = end + 1;
    }
}

QString wrongKindText(SummaryKind kind) {
    return kind == SummaryKind::Users
               ? QStringLiteral("le fichier reçu n'est pas le résumé quotidien des membres")
               : QStringLiteral("le fichier reçu n'est pas le résumé quotidien des équipes");
}

// The head's verdict once both lines are in (or one of them has run past its length): a
// fault, or the date; nothing while more bytes are needed.
enum class Head { NeedMore, Sound, Wrong };
Head judgeHead(QByteArrayView head, bool atEnd, SummaryKind kind, SummaryCheck& check) {
    QByteArrayView first;
    QByteArrayView header;
    if (!lineOf(head, 0, first)) {
        if (!atEnd && head.size() <= kMaxHeadLineBytes)
            return Head::NeedMore;
        check.fault = QStringLiteral("%1 : la première ligne n'est pas une date (%2)")
                          .arg(wrongKindText(kind),
                               head.size() > kMaxHeadLineBytes
                                   ? QStringLiteral("pas de fin de ligne dans ses %1 premiers "
                                                    "octets")
                                         .arg(frenchDigits(kMaxHeadLineBytes))
                                   : QStringLiteral("le fichier se termine avant"));
        return Head::Wrong;
    }
    const std::optional<QDateTime> stamp = readSummaryTimestamp(first);
    if (!stamp) {
        check.fault =
            QStringLiteral("%1 : la première ligne n'est pas une date").arg(wrongKindText(kind));
        return Head::Wrong;
    }
    if (!lineOf(head, 1, header)) {
        const qsizetype second = head.indexOf('\n') + 1;
        if (!atEnd && head.size() - second <= kMaxHeadLineBytes)
            return Head::NeedMore;
        check.fault = wrongKindText(kind);
        return Head::Wrong;
    }
    const bool rightHeader =
        kind == SummaryKind::Users ? isSummaryHeader(header) : isTeamSummaryHeader(header);
    if (!rightHeader) {
        check.fault = wrongKindText(kind);
        return Head::Wrong;
    }
    check.dateText = summaryDateText(*stamp);
    return Head::Sound;
}

} // namespace

SummaryCheck checkDownloadedSummary(const QString& path, SummaryKind kind,
                                    const CheckProgress& progress) {
    SummaryCheck check;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.fault =
            QStringLiteral("le fichier reçu ne peut pas être lu (%1)").arg(file.errorString());
        return check;
    }
    const QByteArray start = file.peek(512);
    if (!start.startsWith("BZh")) {
        check.fault = looksLikeHtml(start)
                          ? QStringLiteral("le serveur a envoyé une page HTML au lieu du fichier")
                          : QStringLiteral("le fichier reçu n'est pas compressé en bzip2");
        return check;
    }

    const qint64 total = file.size();
    QByteArray head;
    Head verdict = Head::NeedMore;
    qint64 decoded = 0;
    ParallelBzip2Chunks chunks(file, defaultDecodingThreads(total));
    QByteArrayView chunk;
    while (chunks.next(chunk)) {
        decoded += chunk.size();
        if (decoded > kMaxDecodedBytes || looksLikeBomb(decoded, chunks.bytesRead())) {
            check.fault = QStringLiteral("le fichier reçu est une bombe de décompression : "
                                         "décompressé, il donne plus de mille fois sa taille, "
                                         "ou plus de 8 Gio");
            return check;
        }
        if (verdict == Head::NeedMore) {
            head.append(chunk.first(qMin(chunk.size(), 2 * kMaxHeadLineBytes + 2)));
            verdict = judgeHead(head, false, kind, check);
            if (verdict == Head::Wrong)
                return check;
        }
        if (progress && !progress(chunks.bytesRead(), total)) {
            check.fault = QStringLiteral("vérification interrompue");
            return check;
        }
    }
    if (chunks.fault() == ChunkSource::Fault::Damaged) {
        check.fault =
            QStringLiteral("le fichier reçu est incomplet ou endommagé (téléchargement coupé ?)");
        return check;
    }
    if (chunks.fault() == ChunkSource::Fault::ReadError) {
        check.fault =
            QStringLiteral("le fichier reçu ne peut pas être lu (%1)").arg(chunks.faultDetail());
        return check;
    }
    if (verdict == Head::NeedMore && judgeHead(head, true, kind, check) == Head::Wrong)
        return check;
    return check;
}

} // namespace vemo
