/*
 * Sends a list of messages to one service over HTTP, one request at a time, on the event loop.
 * start() either ends at once or calls send(); onFinished() reads the answer, then sends the next
 * part, arms the pause timer for the same part, or ends the run through fail() or finish(). m_sent
 * is both the count of parts taken and the index of the one in hand, so it moves on only after a
 * 2xx answer. postAndWait() wraps a run in a local loop for a caller that needs the outcome on
 * return.
 */
#include "publish/post_run.h"

#include "fetch/fetch_run.h"

#include <QEventLoop>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vemo {

namespace {

constexpr int kTransferTimeoutMs = 60 * 1000;

void useSystemProxy() {
    // The setting holds for the whole application; the static makes the first run set it and later
    // ones leave it as it is.
    static const bool once = [] {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace

PostRun::PostRun(PostTarget target, QStringList parts, std::vector<int> numbers, QObject* parent)
    : QObject(parent), m_target(std::move(target)), m_parts(std::move(parts)),
      m_numbers(std::move(numbers)) {
    useSystemProxy();
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &PostRun::send);
}

PostRun::~PostRun() {
    // The pointer read once: each read of a QPointer may find the reply gone.
    if (QNetworkReply* reply = m_reply) {
        // Disconnected first: abort() emits finished(), which would call onFinished() on an object
        // being destroyed.
        reply->disconnect(this);
        reply->abort();
    }
}

void PostRun::start() {
    m_sent = 0;
    m_retries = 0;
    m_failure.clear();
    // Both early ends emit finished() before start() returns, so a caller connects first and looks
    // at done() before waiting.
    if (!m_target.refusal.isEmpty()) {
        fail(m_target.refusal);
        return;
    }
    if (m_parts.isEmpty()) {
        finish();
        return;
    }
    send();
}

// m_sent must index a part here: start() and onFinished() check that one is left, and a pause does
// not change it.
void PostRun::send() {
    QNetworkRequest post(m_target.url);
    post.setHeader(QNetworkRequest::UserAgentHeader, programUserAgent());
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A redirect would carry the message, and the secret in the address, elsewhere.
    post.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    post.setTransferTimeout(kTransferTimeoutMs);
    m_reply = m_manager.post(post, postBody(m_target, m_parts.at(m_sent)));
    connect(m_reply, &QNetworkReply::finished, this, &PostRun::onFinished);
}

void PostRun::onFinished() {
    QNetworkReply* reply = m_reply;
    // Cleared so that the destructor leaves an answered reply alone. The reply is still emitting
    // its signal, hence deleteLater() rather than delete.
    m_reply = nullptr;
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    m_lastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_lastAnswer = withoutSecret(serviceAnswer(body), m_target);
    // Status 0 means that no HTTP status came back, so the cause is the network's and not the
    // service's.
    if (m_lastStatus == 0) {
        fail(networkCause(*reply));
        return;
    }
    if (m_lastStatus == 429) {
        const std::optional<qint64> wait = retryAfterMs(body, reply->rawHeader("Retry-After"));
        // A wait of exactly 120 s is still accepted. The seconds shown are rounded up: 120001 ms
        // reads as 121 s.
        if (!wait || *wait > kLongestRetryWaitSeconds * 1000) {
            fail(wait ? QStringLiteral("le service demande d'attendre %1 s avant d'envoyer de "
                                       "nouveau")
                            .arg((*wait + 999) / 1000)
                      : QStringLiteral("le service refuse d'envoyer tant de messages (429)"));
            return;
        }
        // Five refusals are waited out and the sixth in a row ends the run. A part taken sets the
        // count back to 0.
        if (++m_retries > kRetriesPerPart) {
            fail(QStringLiteral("le service refuse d'envoyer tant de messages (429, %1 fois)")
                     .arg(m_retries));
            return;
        }
        emit waiting(m_sent, *wait);
        m_pause.start(int(*wait));
        return;
    }
    if (m_lastStatus < 200 || m_lastStatus >= 300) {
        const QString said =
            m_lastAnswer.isEmpty()
                ? reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
                : m_lastAnswer;
        const QString redirect = m_lastStatus >= 300 && m_lastStatus < 400
                                     ? QStringLiteral(", redirection refusée")
                                     : QString();
        fail(QStringLiteral("le service répond %1%2%3")
                 .arg(m_lastStatus)
                 .arg(said.isEmpty() ? QString()
                                     : QStringLiteral(" « %1 »").arg(withoutSecret(said, m_target)))
                 .arg(redirect));
        return;
    }
    m_retries = 0;
    // Counted before the signal, so a receiver that reads sent() finds this part included. A
    // stop() called by that receiver is seen just below, before another part leaves.
    const int index = m_sent++;
    emit partSent(index, QDateTime::currentDateTimeUtc());
    if (m_stopped || m_sent >= m_parts.size()) {
        finish();
        return;
    }
    send();
}

void PostRun::fail(const QString& cause) {
    const int total = int(m_parts.size());
    QString text = QStringLiteral("%1 : %2.").arg(targetName(m_target), cause);
    if (total > 0 && m_sent < total) {
        // m_numbers, when not empty, needs an entry for each part. With numbers 2, 4, 5 and one
        // part sent, the text names 4 as not sent and lists 2 as sent.
        const int number = m_numbers.empty() ? m_sent + 1 : m_numbers[size_t(m_sent)];
        QStringList went;
        for (int i = 0; i < m_sent; ++i)
            went << QString::number(m_numbers.empty() ? i + 1 : m_numbers[size_t(i)]);
        text += QStringLiteral("\nLa partie %1 n'a pas été envoyée ; ").arg(number);
        text += went.isEmpty()
                    ? QStringLiteral("aucune partie n'est partie lors de cet envoi.")
                    : QStringLiteral("parties envoyées : %1.").arg(went.join(QStringLiteral(", ")));
    }
    // Whatever a cause quotes (an address, a service's text), the secret stays out.
    m_failure = withoutSecret(text, m_target);
    finish();
}

void PostRun::finish() {
    m_pause.stop();
    // Set before the signal, so that done() is already true for its receivers.
    m_done = true;
    emit finished();
}

PostOutcome postAndWait(const PostTarget& target, const QStringList& parts,
                        const std::vector<int>& numbers,
                        const std::function<bool(int index, const QDateTime& sentUtc)>& onSent) {
    PostRun run(target, parts, numbers);
    QEventLoop loop;
    QObject::connect(&run, &PostRun::finished, &loop, &QEventLoop::quit);
    QObject::connect(&run, &PostRun::partSent, &loop, [&](int index, const QDateTime& sentUtc) {
        // An answer of false ends the run after this part with an empty failure; sent then tells
        // how far it went.
        if (onSent && !onSent(index, sentUtc))
            run.stop();
    });
    run.start();
    // A quit() that comes before exec() is lost: without this test, a run that ended inside
    // start() would leave the loop waiting for ever.
    if (!run.done())
        loop.exec();
    return PostOutcome{run.sent(), run.failure(), run.lastStatus(), run.lastAnswer()};
}

} // namespace vemo
