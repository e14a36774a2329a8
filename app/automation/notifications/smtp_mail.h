#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

#include "app/base/result.h"

namespace vlx {

// The user's own mail relay, as stored with an SMTP endpoint.
struct SmtpRelay {
    QString host;
    int port = 587;
    QString user;  // the login name, also the sender address
    QString password;
    QString recipient;
};

// A short plain-text mail: the body's lines end with a line feed.
struct SmtpMessage {
    QString subject;
    QString body;
};

struct SmtpTransportOptions {
    std::chrono::milliseconds connectLimit{10000};
    // How long the relay may take for any one reply.
    std::chrono::milliseconds replyLimit{15000};
    // The whole dialogue, from connecting to the end of QUIT.
    std::chrono::milliseconds wholeLimit{60000};
    // When set, only the certificates of this PEM file are trusted for the
    // relay, in place of the system's. Tests point it at their own.
    QString trustedCertificatesFile;
    // Raised by another thread to abandon the dialogue.
    const std::atomic_bool* cancel = nullptr;
};

// The message as the relay receives it after DATA, before the final ".":
// the Subject, From, To and Content-Type lines, an empty line, and the body
// with every line ended by CR LF.
QByteArray smtpMessageBytes(const SmtpRelay& relay, const SmtpMessage& message);

// Whether the relay's settings can be used for a dialogue. Every text that
// goes into a command or a header line is refused with a line break or a
// NUL, and the two addresses with "<" or ">" too, so no stored value can add
// a command, a recipient or a header.
[[nodiscard]] Result<void> checkSmtpRelay(const SmtpRelay& relay);

// Sends the message through the relay (libcurl): the connection is secured
// with STARTTLS before anything else is sent, the relay's certificate is
// checked against its host name, then AUTH, MAIL FROM, RCPT TO and DATA, each
// reply read and judged. Blocks until the relay accepted the message or the
// dialogue failed; the error is a sentence that says where it failed and,
// when the relay refused, what it answered. No credential is sent before the
// connection is secured.
Result<void> sendSmtpMail(const SmtpRelay& relay, const SmtpMessage& message,
                                         const SmtpTransportOptions& options = {});

}  // namespace vlx
