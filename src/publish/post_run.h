#pragma once

#include "publish/post_service.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QNetworkReply;

namespace vemo {

// The longest wait a 429 may ask for before the same part is sent again; a longer one ends
// the run.
constexpr int kLongestRetryWaitSeconds = 120;
// 429s in a row for one part before the run gives up.
constexpr int kRetriesPerPart = 5;

// Posts messages to one service one after the other, each once its predecessor is answered;
// the first refusal ends the run. A 429 is waited out and the same message sent again. TLS
// certificates are always verified, a redirect is never followed, the system's proxy
// settings are used. Runs in the thread's event loop.
class PostRun : public QObject {
    Q_OBJECT
public:
    // parts: the messages to send; numbers: each one's part number (from 1), for the messages.
    PostRun(PostTarget target, QStringList parts, std::vector<int> numbers,
            QObject* parent = nullptr);
    ~PostRun() override;

    void start();
    // From a receiver of partSent(): no further part goes out.
    void stop() { m_stopped = true; }
    bool done() const { return m_done; }
    // How many of the parts went out, in order.
    int sent() const { return m_sent; }
    // The French reason the run stopped, naming the service and its host only; empty when
    // every part went out.
    const QString& failure() const { return m_failure; }
    // The HTTP status and what the service said for the last answer.
    int lastStatus() const { return m_lastStatus; }
    const QString& lastAnswer() const { return m_lastAnswer; }

signals:
    // Part index (in the list given) was taken by the service at sentUtc.
    void partSent(int index, const QDateTime& sentUtc);
    // A 429: the same part goes again in waitMs.
    void waiting(int index, qint64 waitMs);
    void finished();

private:
    void send();
    void onFinished();
    void fail(const QString& cause);
    void finish();

    PostTarget m_target;
    QStringList m_parts;
    std::vector<int> m_numbers;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_pause;
    int m_sent = 0;
    int m_retries = 0;
    int m_lastStatus = 0;
    QString m_lastAnswer;
    QString m_failure;
    bool m_stopped = false;
    bool m_done = false;
};

// Runs a post to its end in an event loop of its own, for the headless command; onSent is
// called for each part taken (to record it at once).
struct PostOutcome {
    int sent = 0;
    QString failure;
    int lastStatus = 0;
    QString lastAnswer;
};
PostOutcome postAndWait(const PostTarget& target, const QStringList& parts,
                        const std::vector<int>& numbers,
                        const std::function<bool(int index, const QDateTime& sentUtc)>& onSent);

} // namespace vemo
