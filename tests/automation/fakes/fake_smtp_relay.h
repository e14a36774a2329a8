#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace vlx::test {

// A mail relay on 127.0.0.1 that speaks enough SMTP for the notification
// tests, with real reply codes: the greeting, EHLO (offering STARTTLS and
// AUTH LOGIN), STARTTLS with a certificate it makes for itself at start, AUTH
// LOGIN (235 or 535), MAIL FROM, RCPT TO (250 or 550), DATA and QUIT. It
// serves one connection at a time and records every line it was sent.
class FakeSmtpRelay {
public:
    enum class Behaviour {
        acceptsAll,
        offersNoStartTls,  // EHLO lists AUTH LOGIN but not STARTTLS
        refusesLogin,      // 535 after the password
        refusesRecipient,  // 550 on RCPT TO
        staysSilent,       // never greets; the connection stays open until the client leaves
    };

    struct Options {
        Behaviour behaviour = Behaviour::acceptsAll;
        // The names the certificate is made for, as a subjectAltName list.
        QString certificateNames = QStringLiteral("IP:127.0.0.1,DNS:localhost");
    };

    FakeSmtpRelay();
    explicit FakeSmtpRelay(Options options);
    ~FakeSmtpRelay();
    FakeSmtpRelay(const FakeSmtpRelay&) = delete;
    FakeSmtpRelay& operator=(const FakeSmtpRelay&) = delete;

    // Makes the key and certificate and starts listening on a port the system
    // picks; false when it cannot.
    bool start();
    int port() const;
    // The PEM file of the relay's certificate, for the client to trust.
    QString certificateFile() const;

    int connections() const;
    // Waits (at most 5 s) until `count` connections have ended; false when
    // they did not.
    bool waitForEndedConnections(int count) const;
    // The lines received before the connection was secured, in order.
    QList<QByteArray> clearLines() const;
    // The command lines received over TLS (the AUTH answers included), in
    // order; the message's own lines are not among them.
    QList<QByteArray> secureLines() const;
    // The message received after DATA, its lines ended by CR LF, without the
    // final "." line and with dot-stuffing undone.
    QByteArray message() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
