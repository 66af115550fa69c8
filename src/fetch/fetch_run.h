#pragma once

#include "fetch/summary_check.h"
#include "store/fetch_store.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vemo {

// One file to fetch.
struct DownloadRequest {
    QString url;
    DownloadMark mark; // sent back, so that an unchanged file is answered 304
    SummaryKind kind = SummaryKind::Users;
};

enum class DownloadOutcome { Fetched, NotModified, Failed, Cancelled };

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::Failed;
    QString file;      // the checked file in the cache (Fetched)
    DownloadMark mark; // what the server answered, to keep once the file is imported
    QString dateText;  // the listing's date (Fetched)
    QString message;   // the French message naming the address and the cause (Failed)
};

constexpr int kDefaultStallSeconds = 60;
// A file not whole within this many stall delays is given up, however steadily it trickles.
constexpr int kWholeTransferStalls = 30;
// The largest body taken (the real files are about 40 MB).
constexpr qint64 kMaxDownloadBytes = qint64(1) << 30;

struct FetchOptions {
    int stallSeconds = 60; // a transfer with no byte for that long is given up
    int attempts = 3;      // on a network error; a refusal (404, an HTML page) is final
    int cacheDays = kDefaultCacheDays;
    QString cacheDir; // empty: fetchCacheDirectory()
    // The limits, smaller in the tests: a file's body, and the time it may take in all (0:
    // kWholeTransferStalls × stallSeconds).
    qint64 maxBytes = kMaxDownloadBytes;
    int wholeSeconds = 0;
};
// The most redirects followed for one file.
constexpr int kMaxRedirects = 5;
// The longest wait a server may ask (Retry-After) that is waited within the attempts.
constexpr int kLongestRetryAfterSeconds = 120;

// The address as every message shows it and as its mark is kept: without the user and
// password it may hold.
QString shownAddress(const QString& url);

// Set in the test suite's environment: any address whose host is not the loopback one is
// refused before a request goes out, so a test that forgot to give its own server's address
// fails instead of reaching the internet.
inline const char* const kLoopbackOnlyVariable = "VEMO_RESEAU_LOCAL_SEULEMENT";

// Fetches files one after the other into the cache, each checked whole (on a thread of its
// own) before it is reported fetched; the first failure ends the run (what is fetched is then
// not imported). TLS certificates are always verified, a redirect that leaves https is
// refused, at most kMaxRedirects are followed, the body comes as sent (no content encoding)
// and no larger than kMaxDownloadBytes, whole within kWholeTransferStalls stall delays; a 429
// or 503 asking to wait (Retry-After) is waited when the wait is short. The system's proxy
// settings are used. Runs in the thread's event loop.
class FetchRun : public QObject {
    Q_OBJECT
public:
    FetchRun(std::vector<DownloadRequest> requests, FetchOptions options,
             QObject* parent = nullptr);
    ~FetchRun() override;

    void start();
    // Stops the transfer under way; finished() follows with the run cancelled.
    void cancel();

    bool done() const { return m_done; }
    const std::vector<DownloadResult>& results() const { return m_results; }
    // The first failure's or the cancel's result; null when every file came.
    const DownloadResult* failure() const;

signals:
    // The request for file index goes out (again after a network error).
    void fileStarted(int index);
    // Bytes of file index received, of total (-1 when the server does not say).
    void progress(int index, qint64 received, qint64 total);
    // A network error before a new attempt in pauseSeconds.
    void retrying(int index, const QString& message, int pauseSeconds);
    // File index is whole and being checked: compressed bytes read of total.
    void checking(int index, qint64 read, qint64 total);
    void finished();

private:
    void startAttempt();
    bool openCacheFile();
    void onMetaData();
    void onReadyRead();
    void onRedirected(const QUrl& url);
    void onFinished();
    void onStalled();
    void onDeadline();
    qint64 wholeSeconds() const;
    // The answer's status and headers: false when they end the attempt.
    bool judgeAnswer(QNetworkReply& reply);
    void startCheck();
    void onChecked(const SummaryCheck& check);
    void stopAttempt(const QString& cause, bool retryable);
    void fail(const QString& cause, bool retryable, int pauseSeconds = 0);
    void nextFile();
    void finish();
    void joinCheck();

    std::vector<DownloadRequest> m_requests;
    FetchOptions m_options;
    std::vector<DownloadResult> m_results;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QTimer m_stall{this};
    QTimer m_pause{this};
    QTimer m_deadline{this};
    size_t m_index = 0;
    int m_attempt = 0;
    qint64 m_written = 0;
    bool m_cancelled = false;
    bool m_done = false;
    // Why the attempt under way was stopped by this side (a stall, a cap, a redirect).
    QString m_stopCause;
    bool m_stopRetryable = false;
    int m_stopPause = 0;
    std::thread m_check;
    std::atomic<bool> m_checkStop{false};
};

// Runs a fetch to its end in an event loop of its own, for the headless command.
using FetchProgress = std::function<void(int index, qint64 received, qint64 total)>;
using FetchRetry = std::function<void(const QString& message, int pauseSeconds)>;
std::vector<DownloadResult> fetchAndWait(std::vector<DownloadRequest> requests,
                                         const FetchOptions& options,
                                         const FetchProgress& progress = {},
                                         const FetchRetry& retry = {});

// Whether kLoopbackOnlyVariable is set.
bool loopbackOnly();
bool isLoopback(const QUrl& url);
// The address refused before any request goes out (not http or https, or not the loopback one
// where kLoopbackOnlyVariable is set); empty when it may be asked.
QString addressRefusal(const QUrl& url);
// What a reply's network error means for the user, in French (the toolkit's own texts are
// English).
QString networkCause(QNetworkReply& reply);
// "vemo/1.1", the program's name and version in every request.
QString programUserAgent();

// "Téléchargement de URL impossible : cause.", the address without its user information.
QString downloadFailureText(const QString& url, const QString& cause);

} // namespace vemo
