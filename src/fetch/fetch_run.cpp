#include "fetch/fetch_run.h"

#include "app_version.h"
#include "fetch/fetch_cache.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace vemo {

namespace {

constexpr int kLongestPauseSeconds = 10;
const QString kCancelledText = QStringLiteral("Téléchargement annulé.");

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
QString networkCause(QNetworkReply::NetworkError error) {
    switch (error) {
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
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("redirection refusée");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("le proxy du système ne répond pas ou refuse la connexion");
    default:
        return QStringLiteral("erreur réseau (code %1)").arg(int(error));
    }
}

bool isFinal(QNetworkReply::NetworkError error) {
    // A refused certificate or redirect does not get better by asking again.
    return error == QNetworkReply::SslHandshakeFailedError ||
           error == QNetworkReply::TooManyRedirectsError ||
           error == QNetworkReply::InsecureRedirectError;
}

void useSystemProxy() {
    static const bool once = [] {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace

QString downloadFailureText(const QString& url, const QString& cause) {
    return QStringLiteral("Téléchargement de %1 impossible : %2.").arg(url, cause);
}

FetchRun::FetchRun(std::vector<DownloadRequest> requests, FetchOptions options, QObject* parent)
    : QObject(parent), m_requests(std::move(requests)), m_options(std::move(options)) {
    useSystemProxy();
    if (m_options.cacheDir.isEmpty())
        m_options.cacheDir = fetchCacheDirectory();
    m_stall.setSingleShot(true);
    m_pause.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &FetchRun::onStalled);
    connect(&m_pause, &QTimer::timeout, this, &FetchRun::startAttempt);
}

FetchRun::~FetchRun() {
    // The pointer read once: each read of a QPointer may find the reply gone.
    if (QNetworkReply* reply = m_reply) {
        reply->disconnect(this);
        reply->abort();
    }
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
    m_results.back().outcome = DownloadOutcome::Cancelled;
    m_results.back().message = kCancelledText;
    finish();
}

void FetchRun::startAttempt() {
    const DownloadRequest& request = m_requests[m_index];
    ++m_attempt;
    m_stalled = false;
    m_written = 0;
    m_redirectRefusal.clear();
    const QUrl url(request.url);
    if (const QString refusal = addressRefusal(url); !refusal.isEmpty()) {
        fail(refusal, false);
        return;
    }
    // Two addresses ending in the same name are fetched within the same second: each keeps a
    // file of its own, or the second would take the place of the first before its import.
    const QString name = cachedFileName(request.url, QDateTime::currentDateTime());
    QString path = QDir(m_options.cacheDir).filePath(name);
    for (int n = 2; std::any_of(m_results.begin(), m_results.begin() + qsizetype(m_index),
                                [&path](const DownloadResult& r) { return r.file == path; });
         ++n)
        path =
            QDir(m_options.cacheDir).filePath(QStringLiteral("vemo-%1-%2").arg(n).arg(name.mid(5)));
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("écriture impossible dans %1 (%2)")
                 .arg(QDir::toNativeSeparators(m_options.cacheDir), m_file->errorString()),
             false);
        return;
    }

    QNetworkRequest get(url);
    get.setHeader(QNetworkRequest::UserAgentHeader,
                  QStringLiteral("vemo/%1").arg(QLatin1String(kVersion)));
    // Each redirect is checked here first: never from https down to http, and never away
    // from the loopback address in the tests.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::UserVerifiedRedirectPolicy);
    get.setMaximumRedirectsAllowed(5);
    if (!request.mark.etag.isEmpty())
        get.setRawHeader("If-None-Match", request.mark.etag.toLatin1());
    if (!request.mark.lastModified.isEmpty())
        get.setRawHeader("If-Modified-Since", request.mark.lastModified.toLatin1());
    get.setTransferTimeout(0); // the stall timer below decides
    m_reply = m_manager.get(get);
    emit fileStarted(int(m_index));
    connect(m_reply, &QNetworkReply::readyRead, this, &FetchRun::onReadyRead);
    connect(m_reply, &QNetworkReply::redirected, this, &FetchRun::onRedirected);
    connect(m_reply, &QNetworkReply::finished, this, &FetchRun::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_stall.start();
        emit progress(int(m_index), received, total);
    });
    m_stall.start(m_options.stallSeconds * 1000);
}

void FetchRun::onReadyRead() {
    m_stall.start();
    const QByteArray bytes = m_reply->readAll();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a file's own bytes go to the cache, not an error page's.
    if (status == 200 && m_file)
        m_written += m_file->write(bytes);
}

void FetchRun::onRedirected(const QUrl& url) {
    const QUrl from = m_reply->url();
    if (const QString refusal = addressRefusal(url); !refusal.isEmpty())
        m_redirectRefusal =
            QStringLiteral("redirection vers %1 refusée : %2").arg(url.toDisplayString(), refusal);
    else if (from.scheme() == QLatin1String("https") && url.scheme() != QLatin1String("https"))
        m_redirectRefusal = QStringLiteral("redirection vers %1 refusée : elle quitte https")
                                .arg(url.toDisplayString());
    if (m_redirectRefusal.isEmpty())
        emit m_reply->redirectAllowed();
    else
        m_reply->abort();
}

void FetchRun::onStalled() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_stalled = true;
    reply->abort();
}

void FetchRun::onFinished() {
    m_stall.stop();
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
    if (m_stalled) {
        fail(QStringLiteral("aucun octet reçu pendant %1 s").arg(m_options.stallSeconds), true);
        return;
    }
    if (!m_redirectRefusal.isEmpty()) {
        fail(m_redirectRefusal, false);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        fail(networkCause(reply->error()), !isFinal(reply->error()));
        return;
    }
    if (status == 304) {
        m_file->cancelWriting();
        m_results.back().outcome = DownloadOutcome::NotModified;
        m_results.back().mark = m_requests[m_index].mark;
        nextFile();
        return;
    }
    if (status != 200) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        const QString cause =
            status == 404
                ? QStringLiteral("le serveur répond 404 (fichier introuvable)")
                : QStringLiteral("le serveur répond %1%2")
                      .arg(status)
                      .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
        fail(cause, status >= 500);
        return;
    }
    if (m_file->error() != QFileDevice::NoError) {
        fail(QStringLiteral("écriture impossible dans %1 (%2)")
                 .arg(QDir::toNativeSeparators(m_options.cacheDir), m_file->errorString()),
             false);
        return;
    }
    const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (reply->error() != QNetworkReply::NoError || (expected > 0 && m_written < expected)) {
        fail(expected > 0 ? QStringLiteral("téléchargement coupé : %1 octets reçus sur %2")
                                .arg(m_written)
                                .arg(expected)
                          : QStringLiteral("téléchargement coupé après %1 octets").arg(m_written),
             true);
        return;
    }
    if (!m_file->commit()) {
        fail(QStringLiteral("écriture impossible dans %1 (%2)")
                 .arg(QDir::toNativeSeparators(m_options.cacheDir), m_file->errorString()),
             false);
        return;
    }
    DownloadResult& result = m_results.back();
    result.file = m_file->fileName();
    const SummaryCheck check = checkDownloadedSummary(result.file, m_requests[m_index].kind);
    if (!check.fault.isEmpty()) {
        // A file that cannot be imported is not kept either.
        QFile::remove(result.file);
        result.file.clear();
        fail(check.fault, false);
        return;
    }
    result.outcome = DownloadOutcome::Fetched;
    result.dateText = check.dateText;
    result.mark.etag = QString::fromLatin1(reply->rawHeader("ETag"));
    result.mark.lastModified = QString::fromLatin1(reply->rawHeader("Last-Modified"));
    nextFile();
}

void FetchRun::fail(const QString& cause, bool retryable) {
    if (m_file)
        m_file->cancelWriting();
    const QString url = m_requests[m_index].url;
    if (retryable && m_attempt < m_options.attempts) {
        const int pause = qBound(1, m_options.stallSeconds, kLongestPauseSeconds) * m_attempt;
        emit retrying(int(m_index), downloadFailureText(url, cause), pause);
        m_pause.start(pause * 1000);
        return;
    }
    DownloadResult& result = m_results.back();
    result.outcome = DownloadOutcome::Failed;
    result.message = downloadFailureText(
        url, m_attempt > 1 ? QStringLiteral("%1 (%2 essais)").arg(cause).arg(m_attempt) : cause);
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
