#include "fetch/summary_check.h"

#include "formats/daily_format.h"
#include "formats/summary_rules.h"
#include "streams/bzip2_parallel.h"

#include <QFile>

namespace vemo {

namespace {

// The head kept to read lines 1 and 2; a longer line 1 is no summary.
constexpr qsizetype kHeadBytes = 64 * 1024;

bool looksLikeHtml(QByteArray start) {
    start = start.trimmed().toLower();
    return start.startsWith('<') || start.contains("<html") || start.contains("<!doctype");
}

QByteArrayView lineOf(QByteArrayView text, qsizetype& from) {
    const qsizetype end = text.indexOf('\n', from);
    QByteArrayView line = text.sliced(from, end < 0 ? text.size() - from : end - from);
    from = end < 0 ? text.size() : end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

SummaryCheck checkDownloadedSummary(const QString& path, SummaryKind kind) {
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

    QByteArray head;
    {
        ParallelBzip2Chunks chunks(file, defaultDecodingThreads(file.size()));
        QByteArrayView chunk;
        while (chunks.next(chunk)) {
            if (head.size() < kHeadBytes)
                head.append(chunk.first(qMin(chunk.size(), kHeadBytes - head.size())));
        }
        if (chunks.fault() == ChunkSource::Fault::Damaged) {
            check.fault = QStringLiteral(
                "le fichier reçu est incomplet ou endommagé (téléchargement coupé ?)");
            return check;
        }
        if (chunks.fault() == ChunkSource::Fault::ReadError) {
            check.fault = QStringLiteral("le fichier reçu ne peut pas être lu (%1)")
                              .arg(chunks.faultDetail());
            return check;
        }
    }

    qsizetype at = 0;
    const std::optional<QDateTime> stamp = readSummaryTimestamp(lineOf(head, at));
    const QByteArrayView header = lineOf(head, at);
    const bool rightHeader =
        kind == SummaryKind::Users ? isSummaryHeader(header) : header.startsWith("team\t");
    if (!stamp || !rightHeader) {
        check.fault =
            kind == SummaryKind::Users
                ? QStringLiteral("le fichier reçu n'est pas le résumé quotidien des membres")
                : QStringLiteral("le fichier reçu n'est pas le résumé quotidien des équipes");
        return check;
    }
    check.dateText = summaryDateText(*stamp);
    return check;
}

} // namespace vemo
