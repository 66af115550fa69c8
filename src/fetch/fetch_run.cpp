#include "fetch/fetch_run.h"

#include "app_version.h"
#include "common/french_digits.h"
#include "common/inert_text.h"
#include "fetch/fetch_cache.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <climits>

namespace vemo {

namespace {

constexpr int kLongestPauseSeconds = 10;
// What the network side may hold before this side has written it to the cache: most of a real
// file (about 40 MB), so that a server closing at the end of its body loses nothing while this
// side keeps up, yet a flood does not grow without bound.
constexpr qint64 kReadBufferBytes = qint64(32) << 20;
const QString kCancelledText = QStringLiteral("Téléchargement annulé.");

QString shownUrl(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

} // namespace

bool loopbackOnly() {
    return !qEnvironmentVariableIsEmpty(kLoopbackOnlyVariable);
}

bool isLoopback(const QUrl& url) {
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

// The address refused before any request goes out; empty when it may be asked.
QString addressRefusal(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return QStringLiteral("l'adresse n'est pas une adresse http ou https valable");
    if (loopbackOnly() && !isLoopback(url))
        return QStringLiteral("seule l'adresse 127.0.0.1 est permise ici (%1 est défini)")
            .arg(QLatin1String(kLoopbackOnlyVariable));
    return QString();
}

// What a network error means for the user, in French (the toolkit's own texts are English).
QString networkCause(QNetworkReply& reply) {
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("serveur introuvable (pas de réseau ?)");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connexion refusée par le serveur");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connexion coupée par le serveur");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("le serveur ne répond pas");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("connexion TLS refusée (certificat du serveur non reconnu ou "
                              "chiffrement impossible)");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("pas de réseau");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("trop de redirections (plus de %1, ou une boucle)")
            .arg(kMaxRedirects);
    case QNetworkReply::InsecureRedirectError: {
        const QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        return QStringLiteral("la redirection quitte https (vers %1) : refusée")
            .arg(shownUrl(reply.url().resolved(target)));
    }
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("le proxy du système ne répond pas ou refuse la connexion");
    default:
        return QStringLiteral("erreur réseau (code %1)").arg(int(reply.error()));
    }
}

QString programUserAgent() {
    return QStringLiteral("vemo/%1").arg(QLatin1String(kVersion));
}

namespace {

bool isFinal(QNetworkReply::NetworkError error) {
    // A refused certificate or redirect does not get better by asking again.
    return error == QNetworkReply::SslHandshakeFailedError ||
           error == QNetworkReply::TooManyRedirectsError ||
           error == QNetworkReply::InsecureRedirectError;
}

// The wait a Retry-After header asks, in seconds (a number, or an HTTP date); -1 without one.
int retryAfterSeconds(const QByteArray& value) {
    if (value.isEmpty())
        return -1;
    bool number = false;
    const qint64 seconds = value.trimmed().toLongLong(&number);
    if (number)
        return int(std::clamp<qint64>(seconds, 0, INT_MAX));
    const QDateTime at =
        QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    if (!at.isValid())
        return -1;
    return int(std::clamp<qint64>(QDateTime::currentDateTimeUtc().secsTo(at), 0, INT_MAX));
}

QString statusCause(QNetworkReply& reply, int status) {
    if (status == 404)
        return QStringLiteral("le serveur répond 404 (fichier introuvable)");
    const QString reason =
        inertLine(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    return reason.isEmpty()
               ? QStringLiteral("le serveur répond %1").arg(status)
               : QStringLiteral("le serveur répond %1 (%2)").arg(QString::number(status), reason);
}

QString tooLargeText(qint64 maxBytes) {
    return maxBytes == kMaxDownloadBytes
               ? QStringLiteral("le fichier dépasse 1 Gio, bien plus qu'aucun résumé quotidien")
               : QStringLiteral("le fichier dépasse %1 octets").arg(frenchDigits(maxBytes));
}

void useSystemProxy() {
    static const bool once = [] {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace

QString shownAddress(const QString& url) {
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.userInfo().isEmpty())
        return url;
    return shownUrl(parsed);
}

QString downloadFailureText(const QString& url, const QString& cause) {
    return QStringLiteral("Téléchargement de %1 impossible : %2.").arg(shownAddress(url), cause);
}

FetchRun::FetchRun(std::vector<DownloadRequest> requests, FetchOptions options, QObject* parent)
    : QObject(parent), m_requests(std::move(requests)), m_options(std::move(options)) {
    useSystemProxy();
    if (m_options.cacheDir.isEmpty())
        m_options.cacheDir = fetchCacheDirectory();
    m_stall.setSingleShot(true);
    m_pause.setSingleShot(true);
    m_deadline.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &FetchRun::onStalled);
    connect(&m_deadline, &QTimer::timeout, this, &FetchRun::onDeadline);
    connect(&m_pause, &QTimer::timeout, this, &FetchRun::startAttempt);
}

FetchRun::~FetchRun() {
    joinCheck();
    // The pointer read once: each read of a QPointer may find the reply gone.
    if (QNetworkReply* reply = m_reply) {
        reply->disconnect(this);
        reply->abort();
    }
}

void FetchRun::joinCheck() {
    m_checkStop = true;
    if (m_check.joinable())
        m_check.join();
}

const DownloadResult* FetchRun::failure() const {
    for (const DownloadResult& result : m_results) {
        if (result.outcome == DownloadOutcome::Failed ||
            result.outcome == DownloadOutcome::Cancelled)
            return &result;
    }
    return nullptr;
}

void FetchRun::start() {
    if (m_options.cacheDir.isEmpty()) {
        m_results.assign(1, DownloadResult());
        m_results.back().message = noCacheDirectoryText();
        finish();
        return;
    }
    QDir().mkpath(m_options.cacheDir);
    removeOldDownloads(m_options.cacheDir, m_options.cacheDays);
    m_index = 0;
    m_results.clear();
    if (m_requests.empty()) {
        finish();
        return;
    }
    m_results.resize(1);
    m_attempt = 0;
    startAttempt();
}

void FetchRun::cancel() {
    if (m_done)
        return;
    m_cancelled = true;
    m_pause.stop();
    if (QNetworkReply* reply = m_reply) {
        reply->abort(); // finished() comes from the reply
        return;
    }
    joinCheck();
    if (m_file)
        QFile::remove(m_file->fileName());
    m_results.back().outcome = DownloadOutcome::Cancelled;
    m_results.back().message = kCancelledText;
    finish();
}

bool FetchRun::openCacheFile() {
    // Two addresses ending in the same name are fetched within the same second: each keeps a
    // file of its own, or the second would take the place of the first before its import.
    const QString name = cachedFileName(m_requests[m_index].url, QDateTime::currentDateTime());
    QString path = QDir(m_options.cacheDir).filePath(name);
    for (int n = 2; std::any_of(m_results.begin(), m_results.begin() + qsizetype(m_index),
                                [&path](const DownloadResult& r) { return r.file == path; });
         ++n)
        path = QDir(m_options.cacheDir)
                   .filePath(QStringLiteral("vemo-%1-%2").arg(QString::number(n), name.mid(5)));
    m_file = std::make_unique<QSaveFile>(path);
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    fail(QStringLiteral("écriture impossible dans %1 (%2)")
             .arg(QDir::toNativeSeparators(m_options.cacheDir), m_file->errorString()),
         false);
    return false;
}

void FetchRun::startAttempt() {
    const DownloadRequest& request = m_requests[m_index];
    ++m_attempt;
    m_written = 0;
    m_stopCause.clear();
    m_stopPause = 0;
    const QUrl url(request.url);
    if (const QString refusal = addressRefusal(url); !refusal.isEmpty()) {
        fail(refusal, false);
        return;
    }
    if (!openCacheFile())
        return;

    QNetworkRequest get(url);
    get.setHeader(QNetworkRequest::UserAgentHeader, programUserAgent());
    // Followed by the toolkit, never from https down to http; each target is also checked
    // below (never away from the loopback address in the tests).
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    get.setMaximumRedirectsAllowed(kMaxRedirects);
    // The official files are compressed already: a body is taken as it is sent.
    get.setRawHeader("Accept-Encoding", "identity");
    if (!request.mark.etag.isEmpty())
        get.setRawHeader("If-None-Match", request.mark.etag.toLatin1());
    if (!request.mark.lastModified.isEmpty())
        get.setRawHeader("If-Modified-Since", request.mark.lastModified.toLatin1());
    get.setTransferTimeout(0); // the stall timer below decides
    m_reply = m_manager.get(get);
    m_reply->setReadBufferSize(kReadBufferBytes);
    emit fileStarted(int(m_index));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FetchRun::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &FetchRun::onReadyRead);
    connect(m_reply, &QNetworkReply::redirected, this, &FetchRun::onRedirected);
    connect(m_reply, &QNetworkReply::finished, this, &FetchRun::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_stall.start();
        emit progress(int(m_index), received, total);
    });
    m_stall.start(m_options.stallSeconds * 1000);
    m_deadline.start(std::chrono::seconds(wholeSeconds()));
}

void FetchRun::stopAttempt(const QString& cause, bool retryable) {
    QNetworkReply* reply = m_reply;
    if (!reply || !m_stopCause.isEmpty())
        return;
    m_stopCause = cause;
    m_stopRetryable = retryable;
    reply->abort();
}

void FetchRun::onMetaData() {
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return;
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        stopAttempt(QStringLiteral("le serveur envoie le fichier recompressé (« %1 »), ce qui "
                                   "n'a pas été demandé : refusé (bombe de décompression ?)")
                        .arg(inertLine(QString::fromLatin1(encoding))),
                    false);
        return;
    }
    if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_options.maxBytes)
        stopAttempt(tooLargeText(m_options.maxBytes), false);
}

void FetchRun::onReadyRead() {
    if (!m_reply)
        return;
    m_stall.start();
    const QByteArray bytes = m_reply->readAll();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a file's own bytes go to the cache, not an error page's.
    if (status != 200 || !m_file || !m_stopCause.isEmpty())
        return;
    if (m_written + bytes.size() > m_options.maxBytes) {
        stopAttempt(tooLargeText(m_options.maxBytes), false);
        return;
    }
    m_written += m_file->write(bytes);
}

void FetchRun::onRedirected(const QUrl& url) {
    if (const QString refusal = addressRefusal(url); !refusal.isEmpty())
        stopAttempt(QStringLiteral("redirection vers %1 refusée : %2").arg(shownUrl(url), refusal),
                    false);
}

void FetchRun::onStalled() {
    stopAttempt(QStringLiteral("aucun octet reçu pendant %1 s")
                    .arg(QString::number(m_options.stallSeconds)),
                true);
}

qint64 FetchRun::wholeSeconds() const {
    return m_options.wholeSeconds > 0 ? m_options.wholeSeconds
                                      : qint64(m_options.stallSeconds) * kWholeTransferStalls;
}

void FetchRun::onDeadline() {
    // Not tried again: a server that trickles would hold the run for as long again.
    stopAttempt(QStringLiteral("fichier toujours incomplet après %1 s : %2 octets reçus")
                    .arg(frenchDigits(wholeSeconds()), frenchDigits(m_written)),
                false);
}

bool FetchRun::judgeAnswer(QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A refused redirect ends with the redirect's own status.
    if (status == 0 || isFinal(reply.error())) {
        fail(networkCause(reply), !isFinal(reply.error()));
        return false;
    }
    if (status == 304) {
        m_file->cancelWriting();
        if (m_requests[m_index].mark.empty()) {
            // Nothing was named for it to be unchanged from.
            fail(QStringLiteral("le serveur répond 304 (inchangé) sans qu'aucune version lui "
                                "ait été nommée"),
                 false);
            return false;
        }
        m_results.back().outcome = DownloadOutcome::NotModified;
        m_results.back().mark = m_requests[m_index].mark;
        nextFile();
        return false;
    }
    if (status == 429 || status == 503) {
        const int wait = retryAfterSeconds(reply.rawHeader("Retry-After"));
        if (wait > kLongestRetryAfterSeconds) {
            fail(QStringLiteral("%1 et demande d'attendre %2 s (jusqu'à %3)")
                     .arg(statusCause(reply, status), frenchDigits(wait),
                          QDateTime::currentDateTime().addSecs(wait).toString(
                              QStringLiteral("dd/MM/yyyy HH:mm:ss"))),
                 false);
            return false;
        }
        fail(statusCause(reply, status), true, qMax(wait, 1));
        return false;
    }
    if (status != 200) {
        fail(statusCause(reply, status), status >= 500);
        return false;
    }
    return true;
}

void FetchRun::onFinished() {
    m_stall.stop();
    m_deadline.stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (m_cancelled) {
        m_file->cancelWriting();
        m_results.back().outcome = DownloadOutcome::Cancelled;
        m_results.back().message = kCancelledText;
        finish();
        return;
    }
    if (!m_stopCause.isEmpty()) {
        fail(m_stopCause, m_stopRetryable);
        return;
    }
    if (!judgeAnswer(*reply))
        return;
    const QString cacheProblem =
        QStringLiteral("écriture impossible dans %1 (%2)")
            .arg(QDir::toNativeSeparators(m_options.cacheDir), m_file->errorString());
    if (m_file->error() != QFileDevice::NoError) {
        fail(cacheProblem, false);
        return;
    }
    const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (reply->error() != QNetworkReply::NoError || (expected > 0 && m_written < expected)) {
        fail(expected > 0 ? QStringLiteral("téléchargement coupé : %1 octets reçus sur %2")
                                .arg(QString::number(m_written), QString::number(expected))
                          : QStringLiteral("téléchargement coupé après %1 octets")
                                .arg(QString::number(m_written)),
             true);
        return;
    }
    if (!m_file->commit()) {
        fail(cacheProblem, false);
        return;
    }
    DownloadResult& result = m_results.back();
    result.mark.etag = QString::fromLatin1(reply->rawHeader("ETag"));
    result.mark.lastModified = QString::fromLatin1(reply->rawHeader("Last-Modified"));
    startCheck();
}

void FetchRun::startCheck() {
    const QString path = m_file->fileName();
    const SummaryKind kind = m_requests[m_index].kind;
    const int index = int(m_index);
    m_checkStop = false;
    // About a second on a real file: off the thread of the window's events.
    m_check = std::thread([this, path, kind, index] {
        const SummaryCheck check =
            checkDownloadedSummary(path, kind, [this, index](qint64 read, qint64 total) {
                if (m_checkStop)
                    return false;
                QMetaObject::invokeMethod(
                    this, [this, index, read, total] { emit checking(index, read, total); },
                    Qt::QueuedConnection);
                return true;
            });
        QMetaObject::invokeMethod(
            this, [this, check] { onChecked(check); }, Qt::QueuedConnection);
    });
}

void FetchRun::onChecked(const SummaryCheck& check) {
    joinCheck();
    if (m_done)
        return;
    DownloadResult& result = m_results.back();
    if (!check.fault.isEmpty()) {
        // A file that cannot be imported is not kept either.
        QFile::remove(m_file->fileName());
        fail(check.fault, false);
        return;
    }
    result.file = m_file->fileName();
    result.outcome = DownloadOutcome::Fetched;
    result.dateText = check.dateText;
    nextFile();
}

void FetchRun::fail(const QString& cause, bool retryable, int pauseSeconds) {
    if (m_file)
        m_file->cancelWriting();
    const QString url = m_requests[m_index].url;
    if (retryable && m_attempt < m_options.attempts) {
        const int pause = pauseSeconds > 0
                              ? pauseSeconds
                              : qBound(1, m_options.stallSeconds, kLongestPauseSeconds) * m_attempt;
        emit retrying(int(m_index), downloadFailureText(url, cause), pause);
        m_pause.start(pause * 1000);
        return;
    }
    DownloadResult& result = m_results.back();
    result.outcome = DownloadOutcome::Failed;
    result.mark = DownloadMark();
    result.message = downloadFailureText(
        url, m_attempt > 1 ? QStringLiteral("%1 (%2 essais)").arg(cause, QString::number(m_attempt))
                           : cause);
    finish();
}

void FetchRun::nextFile() {
    if (++m_index >= m_requests.size()) {
        finish();
        return;
    }
    m_results.emplace_back();
    m_attempt = 0;
    startAttempt();
}

void FetchRun::finish() {
    joinCheck();
    m_file.reset();
    m_done = true;
    emit finished();
}

std::vector<DownloadResult> fetchAndWait(std::vector<DownloadRequest> requests,
                                         const FetchOptions& options, const FetchProgress& progress,
                                         const FetchRetry& retry) {
    FetchRun run(std::move(requests), options);
    QEventLoop loop;
    QObject::connect(&run, &FetchRun::finished, &loop, &QEventLoop::quit);
    if (progress)
        QObject::connect(&run, &FetchRun::progress, &loop, progress);
    if (retry)
        QObject::connect(
            &run, &FetchRun::retrying, &loop,
            [&retry](int, const QString& message, int pause) { retry(message, pause); });
    run.start();
    if (!run.done())
        loop.exec();
    return run.results();
}

} // namespace vemo
