#pragma once

// A small HTTP/1.1 server of the tests' own, on 127.0.0.1 at a free port, run on a thread of
// its own so that it answers while the test waits for the built program. Each path is given
// an answer; every request is recorded with its headers. With TLS it speaks https with the
// certificate of tests/data/tls, which the test's own CA signed (a client trusts it only where
// a test adds that CA).

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <memory>

namespace vemo::test {

struct HttpAnswer {
    HttpAnswer(int status_ = 200, QByteArray body_ = {},
               QByteArray contentType_ = "application/x-bzip2", QByteArray etag_ = {},
               QByteArray lastModified_ = {})
        : status(status_), body(std::move(body_)), contentType(std::move(contentType_)),
          etag(std::move(etag_)), lastModified(std::move(lastModified_)) {}

    int status;
    QByteArray body;
    QByteArray contentType;
    QByteArray etag;         // sent, and a request giving it back is answered 304
    QByteArray lastModified; // sent as Last-Modified
    qsizetype cutAt = -1;    // the body's length is announced, then the connection closes here
    qsizetype stallAt = -1;  // this many bytes of the body are sent, then nothing more
    qsizetype holdAt = -1;   // this many bytes are sent, the rest once the test calls release()
    QByteArray location;     // a redirect's target (with status 301, 302...)
    QByteArray headers;      // more header lines, each ended by CR LF
    bool noLength = false;   // no Content-Length: the body ends when the connection closes
    qint64 announced = -1;   // the Content-Length said, whatever the body holds
    int trickleMs = -1;      // the body sent one byte every this many milliseconds
    qint64 zeros = 0;        // this many zero bytes sent after the body, a megabyte at a time
    QByteArray reasonPhrase; // instead of the status's usual one
};

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;                       // as long as its Content-Length says
};

// The certificate of tests/data/tls that the test's CA signed, and that CA.
inline QString tlsFile(const char* name) {
    return QStringLiteral(VEMO_TEST_DATA_DIR "/tls/") + QLatin1String(name);
}
inline QList<QSslCertificate> testCa() {
    return QSslCertificate::fromPath(tlsFile("ca.pem"));
}

// Encrypts every connection with the test certificate before its bytes are read.
class TlsTcpServer : public QTcpServer {
protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        QFile key(tlsFile("server.key"));
        key.open(QIODevice::ReadOnly);
        configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa));
        configuration.setLocalCertificateChain(QSslCertificate::fromPath(tlsFile("server.pem")));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setSslConfiguration(configuration);
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};

class HttpServer : public QThread {
public:
    enum class Scheme { Http, Https };
    explicit HttpServer(Scheme scheme = Scheme::Http) : m_tls(scheme == Scheme::Https) {
        start();
        m_ready.acquire();
    }
    ~HttpServer() override {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }
    QString url(const QByteArray& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"), QString::number(m_port),
                 QString::fromLatin1(path));
    }
    void answer(const QByteArray& path, const HttpAnswer& answer) {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(path, answer);
        m_turns.remove(path);
    }
    // The requests to path answered one after the other by these, the last one for every
    // request after.
    void answerInTurn(const QByteArray& path, const QList<HttpAnswer>& answers) {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(path, answers.last());
        m_turns.insert(path, answers.mid(0, answers.size() - 1));
    }
    QList<HttpRequest> requests() const {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    int requestCount(const QByteArray& path) const {
        int n = 0;
        for (const HttpRequest& request : requests())
            n += request.path == path;
        return n;
    }
    void clearRequests() {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
    }
    // The rest of the bodies held for path is sent, and later requests for it are answered
    // whole: the test says when a transfer may end, instead of hoping to look before it does.
    void release(const QByteArray& path) {
        QMutexLocker lock(&m_mutex);
        m_released.insert(path);
        QMetaObject::invokeMethod(
            m_context, [this, path] { sendHeld(path); }, Qt::QueuedConnection);
    }

protected:
    void run() override {
        TlsTcpServer tlsServer;
        QTcpServer plainServer;
        QTcpServer& server = m_tls ? tlsServer : plainServer;
        server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        m_port = server.serverPort();
        m_context = &server;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // Shared by the two handlers and freed with the socket's connections: an answer
                // that closes the socket emits disconnected while the request loop still reads it.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, socket,
                                 [socket] { socket->deleteLater(); });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    if (!m_tls && buffer->startsWith('\x16')) {
                        // A TLS handshake: answered as a plain HTTP server does.
                        socket->write("HTTP/1.1 400 Bad Request\r\n\r\n");
                        socket->disconnectFromHost();
                        return;
                    }
                    // Each whole request answered, its body read as long as announced.
                    for (qsizetype end = buffer->indexOf("\r\n\r\n"); end >= 0;
                         end = buffer->indexOf("\r\n\r\n")) {
                        const QByteArray head = buffer->left(end);
                        const qsizetype length = contentLength(head);
                        if (buffer->size() < end + 4 + length)
                            return;
                        const QByteArray body = buffer->mid(end + 4, length);
                        buffer->remove(0, end + 4 + length);
                        respond(*socket, head, body);
                    }
                });
            }
        });
        m_ready.release();
        exec();
    }

private:
    static qsizetype contentLength(const QByteArray& head) {
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                return line.mid(15).trimmed().toLongLong();
        }
        return 0;
    }

    void respond(QTcpSocket& socket, const QByteArray& head, const QByteArray& body) {
        const QList<QByteArray> lines = head.split('\n');
        HttpRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        request.body = body;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        HttpAnswer answer;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
            answer = m_answers.value(request.path, HttpAnswer{404, "not found", "text/plain"});
            if (auto turn = m_turns.find(request.path); turn != m_turns.end() && !turn->isEmpty())
                answer = turn->takeFirst();
        }
        if (!answer.etag.isEmpty() && request.headers.value("if-none-match") == answer.etag)
            answer = HttpAnswer{304, {}, {}, answer.etag};

        QByteArray reply =
            "HTTP/1.1 " + QByteArray::number(answer.status) + " " +
            (answer.reasonPhrase.isEmpty() ? reason(answer.status) : answer.reasonPhrase) + "\r\n";
        if (!answer.contentType.isEmpty())
            reply += "Content-Type: " + answer.contentType + "\r\n";
        if (!answer.etag.isEmpty())
            reply += "ETag: " + answer.etag + "\r\n";
        if (!answer.lastModified.isEmpty())
            reply += "Last-Modified: " + answer.lastModified + "\r\n";
        if (!answer.location.isEmpty())
            reply += "Location: " + answer.location + "\r\n";
        reply += answer.headers;
        if (answer.noLength)
            reply += "Connection: close\r\n";
        else if (answer.status != 304 && answer.status != 204)
            reply += "Content-Length: " +
                     QByteArray::number(answer.announced >= 0 ? answer.announced
                                                              : answer.body.size() + answer.zeros) +
                     "\r\n";
        reply += "\r\n";
        if (answer.trickleMs > 0) {
            socket.write(reply);
            trickle(socket, answer.body, answer.trickleMs);
            return;
        }
        if (answer.zeros > 0) {
            socket.write(reply + answer.body);
            sendZeros(socket, answer.zeros, answer.noLength);
            return;
        }
        if (answer.cutAt >= 0) {
            socket.write(reply + answer.body.left(answer.cutAt));
            socket.flush();
            socket.disconnectFromHost();
            return;
        }
        if (answer.holdAt >= 0) {
            QMutexLocker lock(&m_mutex);
            if (!m_released.contains(request.path)) {
                socket.write(reply + answer.body.left(answer.holdAt));
                socket.flush();
                m_held.append({request.path, &socket, answer.body.mid(answer.holdAt)});
                return;
            }
        }
        if (answer.stallAt >= 0) {
            socket.write(reply + answer.body.left(answer.stallAt));
            socket.flush();
            return; // kept open, silent, until the client gives up
        }
        if (answer.status != 304)
            reply += answer.body;
        socket.write(reply);
        socket.flush();
        if (answer.noLength)
            socket.disconnectFromHost();
    }

    // One byte of body every ms milliseconds, for as long as the client stays.
    static void trickle(QTcpSocket& socket, const QByteArray& body, int ms) {
        auto* timer = new QTimer(&socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket, body, sent, timer] {
            if (*sent >= body.size()) {
                timer->stop();
                return;
            }
            socket.write(body.mid((*sent)++, 1));
        });
        timer->start(ms);
    }

    // count zero bytes, a megabyte each time the socket has taken the one before.
    static void sendZeros(QTcpSocket& socket, qint64 count, bool close) {
        auto left = std::make_shared<qint64>(count);
        const QByteArray block(1024 * 1024, '\0');
        auto more = [&socket, left, block, close] {
            if (socket.bytesToWrite() > 0)
                return;
            if (*left <= 0) {
                if (close)
                    socket.disconnectFromHost();
                return;
            }
            const qint64 n = qMin<qint64>(*left, block.size());
            *left -= n;
            socket.write(block.constData(), n);
        };
        QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, more);
        more();
    }

    // On the server's thread.
    void sendHeld(const QByteArray& path) {
        QMutexLocker lock(&m_mutex);
        for (qsizetype i = m_held.size() - 1; i >= 0; --i) {
            if (m_held[i].path != path)
                continue;
            if (m_held[i].socket) {
                m_held[i].socket->write(m_held[i].rest);
                m_held[i].socket->flush();
            }
            m_held.removeAt(i);
        }
    }

    static QByteArray reason(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 204:
            return "No Content";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 503:
            return "Service Unavailable";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    const bool m_tls;
    QSemaphore m_ready;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QByteArray, HttpAnswer> m_answers;
    QHash<QByteArray, QList<HttpAnswer>> m_turns;
    QList<HttpRequest> m_requests;
    struct Held {
        QByteArray path;
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };
    QObject* m_context = nullptr; // lives on the server's thread
    QSet<QByteArray> m_released;
    QList<Held> m_held; // touched on the server's thread only
};

} // namespace vemo::test
