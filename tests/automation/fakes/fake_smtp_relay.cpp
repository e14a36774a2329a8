/*
 * Plays the server side of an SMTP conversation on a background thread, so that a test can check
 * what a mail client sent. start() makes a self-signed certificate, binds a port and starts
 * acceptLoop(), which hands one connection after another to serve(). There a Line carries the
 * text, in the clear or over TLS, and the chosen Behaviour decides which replies turn into
 * refusals. Received lines, the message and the connection counts lie in State under its mutex,
 * and the accessors return copies taken under that lock. The certificate and the TLS context are
 * made before the thread starts, which uses them without a lock.
 */
#include "tests/automation/fakes/fake_smtp_relay.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vlx::test {
namespace {

// One connection, first in the clear and then, after STARTTLS, over TLS.
class Line {
public:
    // Takes over the descriptor: the destructor closes it, after ending TLS if that was begun.
    explicit Line(int fd) : fd_(fd) {}
    ~Line() {
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        ::close(fd_);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool secure(SSL_CTX* context) {
        // Bytes that came in the clear behind STARTTLS are dropped here, so they cannot be read
        // later as if they had arrived over TLS.
        buffer_.clear();
        // From here isSecure() is true, even while the handshake is still to come; serve() gives
        // up the connection if the handshake fails.
        ssl_ = SSL_new(context);
        SSL_set_fd(ssl_, fd_);
        return SSL_accept(ssl_) == 1;
    }
    bool isSecure() const { return ssl_ != nullptr; }

    // Returns one line without its line end. A single receive may bring several lines or part of
    // one: after "NOOP\r\nQUIT\r\n" the first call gives "NOOP" and the next takes "QUIT" from the
    // buffer without touching the socket. False means that the client left, the read failed or the
    // time limit set in serve() ran out; an unfinished line is then not returned.
    bool read(QByteArray& line) {
        while (!buffer_.contains('\n')) {
            char chunk[4096];
            const int got =
                ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : static_cast<int>(::recv(fd_, chunk, sizeof chunk, 0));
            if (got <= 0) return false;
            buffer_.append(chunk, got);
        }
        const qsizetype end = buffer_.indexOf('\n');
        line = buffer_.left(end);
        if (line.endsWith('\r')) line.chop(1);
        buffer_.remove(0, end + 1);
        return true;
    }

    void write(const QByteArray& reply) {
        const QByteArray bytes = reply + "\r\n";
        if (ssl_) {
            SSL_write(ssl_, bytes.constData(), static_cast<int>(bytes.size()));
        } else {
            ::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
        }
    }

private:
    int fd_;
    SSL* ssl_ = nullptr;
    QByteArray buffer_;
};

}  // namespace

struct FakeSmtpRelay::State {
    Options options;
    QTemporaryDir folder;
    int listener = -1;
    int port = 0;
    SSL_CTX* tls = nullptr;
    std::thread thread;
    std::atomic_bool stopping{false};

    mutable std::mutex mutex;
    // Signalled after `endedConnections` has grown, for waitForEndedConnections().
    std::condition_variable ended;
    int connections = 0;
    int endedConnections = 0;
    QList<QByteArray> clearLines;
    QList<QByteArray> secureLines;
    QByteArray message;

    // Sorts each line by the state of the connection at the time it is recorded, so STARTTLS
    // itself lands in `clearLines` and what follows the handshake in `secureLines`.
    void record(const Line& line, const QByteArray& text) {
        std::lock_guard lock(mutex);
        (line.isSecure() ? secureLines : clearLines).append(text);
    }

    void ehlo(Line& line) const {
        QList<QByteArray> offers{"fake.relay", "8BITMIME", "AUTH LOGIN"};
        // STARTTLS is not offered again once the connection is secure.
        if (!line.isSecure() && options.behaviour != Behaviour::offersNoStartTls) offers.append("STARTTLS");
        // SMTP marks every reply line but the last with a hyphen after the code, and the client
        // reads on until it meets "250 " with a space.
        for (qsizetype i = 0; i < offers.size(); ++i) line.write((i + 1 < offers.size() ? "250-" : "250 ") + offers[i]);
    }

    // The two answers are recorded as they came and compared with nothing; `behaviour` alone
    // decides between 235 and 535. A refused login still returns true, which leaves the connection
    // open for the client's next command. False means only that the client went away before
    // answering.
    bool login(Line& line) {
        QByteArray answer;
        line.write("334 VXNlcm5hbWU6");
        if (!line.read(answer)) return false;
        record(line, answer);
        line.write("334 UGFzc3dvcmQ6");
        if (!line.read(answer)) return false;
        record(line, answer);
        line.write(options.behaviour == Behaviour::refusesLogin ? "535 5.7.8 Authentication credentials invalid"
                                                                : "235 2.7.0 Authentication successful");
        return true;
    }

    bool data(Line& line) {
        line.write("354 End data with <CR><LF>.<CR><LF>");
        QByteArray text;
        QByteArray received;
        while (line.read(text)) {
            if (text == ".") {
                // The message is stored before the 250 goes out, so a client that has seen the
                // reply can count on message() holding its mail. A later message replaces the
                // earlier one.
                std::lock_guard lock(mutex);
                message = received;
                line.write("250 2.0.0 Ok: queued");
                return true;
            }
            // The client doubles a dot that begins a line, so "..end" becomes ".end". The lone "."
            // has to be tested first, or the end mark would be taken for an empty line of text.
            if (text.startsWith('.')) text.remove(0, 1);
            received += text + "\r\n";
        }
        // The connection ended before the "." line; the partial text is dropped and `message`
        // keeps its old value.
        return false;
    }

    void serve(int fd) {
        // A client that sends nothing for 10 s makes the pending read fail, which ends the
        // connection and keeps the single server thread from waiting on it for good.
        timeval limit{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        // Closes the socket on every way out of this function.
        Line line(fd);
        QByteArray command;
        if (options.behaviour == Behaviour::staysSilent) {
            // Whatever the client sends here is thrown away and not recorded.
            while (!stopping.load() && line.read(command)) {
            }
            return;
        }
        line.write("220 fake.relay ESMTP ready");
        while (line.read(command)) {
            record(line, command);
            // Commands match in any letter case: "mail FROM:<a@b>" gives the verb "MAIL".
            const QByteArray verb = command.split(' ').front().toUpper();
            if (verb == "EHLO") {
                ehlo(line);
            } else if (verb == "STARTTLS" && !line.isSecure() && options.behaviour != Behaviour::offersNoStartTls) {
                // This reply must still go out in the clear, because the client begins its
                // handshake only after reading it.
                line.write("220 2.0.0 Ready to start TLS");
                // After a failed handshake there is no usable channel left in either form, so the
                // connection ends.
                if (!line.secure(tls)) return;
            } else if (command.toUpper() == "AUTH LOGIN") {
                // The whole command is compared, not just the verb, so "AUTH PLAIN" or an AUTH
                // LOGIN with the user name on the same line gets the 502 below.
                if (!login(line)) return;
            } else if (verb == "MAIL") {
                line.write("250 2.1.0 Ok");
            } else if (verb == "RCPT") {
                // A refusal does not end the conversation. The relay keeps no record of the order
                // of commands, so a DATA sent after the 550 would still be accepted.
                line.write(options.behaviour == Behaviour::refusesRecipient ? "550 5.1.1 Recipient address rejected"
                                                                            : "250 2.1.5 Ok");
            } else if (verb == "DATA") {
                if (!data(line)) return;
            } else if (verb == "QUIT") {
                line.write("221 2.0.0 Bye");
                return;
            } else if (verb == "RSET" || verb == "NOOP") {
                line.write("250 2.0.0 Ok");
            } else {
                line.write("502 5.5.2 Error: command not recognized");
            }
        }
    }

    void acceptLoop() {
        while (!stopping.load()) {
            pollfd waiting{listener, POLLIN, 0};
            // Waits 100 ms at a time, so that a set `stopping` is noticed even when nobody
            // connects.
            if (::poll(&waiting, 1, 100) <= 0) continue;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            {
                std::lock_guard lock(mutex);
                ++connections;
            }
            // Runs on this same thread: a second client waits in the listen backlog until the
            // first is done. When serve() returns the socket has been closed, so an ended
            // connection is counted only after its close.
            serve(fd);
            {
                std::lock_guard lock(mutex);
                ++endedConnections;
            }
            ended.notify_all();
        }
    }

    // Makes a P-256 key and a certificate signed with that same key, writes the certificate alone
    // to relay.pem and loads both into the TLS context. The client can trust the relay by trusting
    // that file.
    bool makeCertificate() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* certificate = X509_new();
        if (!key || !certificate) return false;
        // The field counts from zero, so 2 means X.509 version 3, the version that allows the
        // extensions added below.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from an hour ago until a day from now; the hour behind leaves room for small clock
        // differences.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("fake.relay"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        // Kept in a variable because the loop below uses a pointer into its bytes.
        const QByteArray names = options.certificateNames.toLatin1();
        // The subjectAltName is what a client checks the host against; CA:TRUE lets the
        // certificate serve as its own trusted root.
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, names.constData()},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            if (!extension) return false;
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // Signing comes after the last change to the certificate, since the signature covers the
        // names, dates and extensions.
        bool made = X509_sign(certificate, key, EVP_sha256()) > 0;
        BIO* file =
            BIO_new_file(QDir(folder.path()).filePath(QStringLiteral("relay.pem")).toLocal8Bit().constData(), "w");
        made = made && file && PEM_write_bio_X509(file, certificate) == 1;
        BIO_free(file);
        tls = SSL_CTX_new(TLS_server_method());
        made = made && tls && SSL_CTX_use_certificate(tls, certificate) == 1 && SSL_CTX_use_PrivateKey(tls, key) == 1;
        // The TLS context holds its own references to the certificate and key, so the local ones
        // can go.
        X509_free(certificate);
        EVP_PKEY_free(key);
        return made;
    }
};

FakeSmtpRelay::FakeSmtpRelay() : FakeSmtpRelay(Options{}) {}

FakeSmtpRelay::FakeSmtpRelay(Options options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

FakeSmtpRelay::~FakeSmtpRelay() {
    // The order matters: the thread uses the listener and the TLS context, so both are released
    // only after the join. A connection still being served holds up the join until it ends.
    state_->stopping.store(true);
    if (state_->thread.joinable()) state_->thread.join();
    if (state_->listener >= 0) ::close(state_->listener);
    SSL_CTX_free(state_->tls);
}

bool FakeSmtpRelay::start() {
    // The relay's TLS writes go through OpenSSL's socket writes, which raise
    // SIGPIPE when the client has already hung up (as a refused client does);
    // the test process must see that as a failed write, not die of it.
    std::signal(SIGPIPE, SIG_IGN);
    // serve() hands `tls` to the handshake, so the context has to be ready before the thread
    // starts.
    if (!state_->folder.isValid() || !state_->makeCertificate()) return false;
    state_->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in `address` is left at 0, which makes bind() pick a free one; getsockname() then
    // writes the chosen port back into `address`.
    socklen_t length = sizeof address;
    if (state_->listener < 0 || ::bind(state_->listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(state_->listener, 4) != 0 ||
        ::getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return false;
    }
    state_->port = ntohs(address.sin_port);
    state_->thread = std::thread([state = state_.get()] { state->acceptLoop(); });
    return true;
}

int FakeSmtpRelay::port() const {
    return state_->port;
}

QString FakeSmtpRelay::certificateFile() const {
    return QDir(state_->folder.path()).filePath(QStringLiteral("relay.pem"));
}

int FakeSmtpRelay::connections() const {
    std::lock_guard lock(state_->mutex);
    return state_->connections;
}

// Counts from the start of the relay, not from this call: if two connections have already ended,
// waiting for 2 returns at once.
bool FakeSmtpRelay::waitForEndedConnections(int count) const {
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, std::chrono::seconds(5), [&] { return state_->endedConnections >= count; });
}

QList<QByteArray> FakeSmtpRelay::clearLines() const {
    std::lock_guard lock(state_->mutex);
    return state_->clearLines;
}

QList<QByteArray> FakeSmtpRelay::secureLines() const {
    std::lock_guard lock(state_->mutex);
    return state_->secureLines;
}

QByteArray FakeSmtpRelay::message() const {
    std::lock_guard lock(state_->mutex);
    return state_->message;
}

}  // namespace vlx::test
