/*
 * Sends one plain-text mail over SMTP through libcurl's easy interface. sendSmtpMail runs
 * checkSmtpRelay and its own subject check, builds the URL, the message bytes and the option
 * values, and hands them to one blocking curl_easy_perform. A single Dialogue is shared by the
 * three callbacks: onReadMessage hands out the message, onProgress polls the cancel flag and
 * onTrace keeps the latest refusal. When the transfer fails, errorOf joins the result code,
 * libcurl's own text and that refusal into one sentence. smtpMessageBytes does no checking itself,
 * so the checks have to run before it.
 */
#include "app/automation/notifications/smtp_mail.h"

#include "app/automation/notifications/notification_text_safety.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace vlx {
namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed curl_easy_init never
// reaches the cleanup.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What one dialogue reads and writes through libcurl's callbacks.
struct Dialogue {
    QByteArray message;
    // Bytes of the message already handed to libcurl; stays between 0 and message.size().
    qsizetype sent = 0;
    // Not owned. Null means the dialogue cannot be cancelled.
    const std::atomic_bool* cancel = nullptr;
    // The relay's last reply line that was a refusal (4xx or 5xx).
    QByteArray lastRefusal;
};

// libcurl calls this until it returns 0, which marks the end of the upload. A message of 100 bytes
// read through a 64-byte buffer goes out as 64, then 36, then 0.
size_t onReadMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* dialogue = static_cast<Dialogue*>(user);
    const qsizetype chunk =
        std::min<qsizetype>(dialogue->message.size() - dialogue->sent, static_cast<qsizetype>(size * count));
    std::copy_n(dialogue->message.constData() + dialogue->sent, chunk, buffer);
    dialogue->sent += chunk;
    return static_cast<size_t>(chunk);
}

// A non-zero return makes libcurl give up with CURLE_ABORTED_BY_CALLBACK, which headlineOf words
// as "Sending was stopped".
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* dialogue = static_cast<const Dialogue*>(user);
    return dialogue->cancel && dialogue->cancel->load() ? 1 : 0;
}

// Only the relay's replies are looked at (never what we sent: that holds
// the credentials), to name a refusal in the error.
int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* dialogue = static_cast<Dialogue*>(user);
    // The data has no terminating null and belongs to libcurl only for this call, so it is copied
    // by its size.
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    // SMTP replies start with a three-digit code. "550 No such user" is kept, "250 OK" leaves an
    // earlier refusal in place, and a later refusal replaces it.
    if (!line.isEmpty() && (line.front() == '4' || line.front() == '5')) dialogue->lastRefusal = line;
    return 0;
}

// Codes that mean the same to the user share a sentence. The default covers every other code, so
// the headline is never empty.
QString headlineOf(CURLcode code) {
    switch (code) {
        case CURLE_USE_SSL_FAILED:
            return QStringLiteral("The relay does not offer a secure connection (STARTTLS)");
        case CURLE_PEER_FAILED_VERIFICATION:
            return QStringLiteral("The relay's certificate does not check out");
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CIPHER:
            return QStringLiteral("The secure connection to the relay failed");
        case CURLE_LOGIN_DENIED:
            return QStringLiteral("The relay refused the login");
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("The relay's host name does not resolve");
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("No connection to the relay");
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("The relay did not answer in time");
        case CURLE_ABORTED_BY_CALLBACK:
            return QStringLiteral("Sending was stopped");
        default:
            return QStringLiteral("The relay did not take the mail");
    }
}

QString errorOf(CURLcode code, const char* errorBuffer, const Dialogue& dialogue) {
    QString text = headlineOf(code);
    // libcurl may fail without writing to the buffer; its first byte is then still 0 and the
    // generic text for the code is used.
    const QString detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
    if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
    // After a cancel the refusal is left out, since it was not what ended the dialogue.
    if (!dialogue.lastRefusal.isEmpty() && code != CURLE_ABORTED_BY_CALLBACK) {
        text +=
            QStringLiteral(" (the relay answered \"") + QString::fromUtf8(dialogue.lastRefusal) + QStringLiteral("\")");
    }
    return text;
}

QString lineBreakProblem(const QString& field) {
    return QStringLiteral("The SMTP %1 holds a line break or a null character").arg(field);
}

}  // namespace

// The subject and addresses are joined in as they are, so a line break in one would start a new
// header. The login name doubles as the From address.
QByteArray smtpMessageBytes(const SmtpRelay& relay, const SmtpMessage& message) {
    QByteArray bytes;
    bytes += "Subject: " + message.subject.toUtf8() + "\r\n";
    bytes += "From: " + relay.user.toUtf8() + "\r\n";
    bytes += "To: " + relay.recipient.toUtf8() + "\r\n";
    bytes += "Content-Type: text/plain; charset=UTF-8\r\n";
    bytes += "\r\n";
    QByteArray body = message.body.toUtf8();
    // Existing CR LF pairs are reduced first; otherwise the next step would turn "\r\n" into
    // "\r\r\n". "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    body.replace("\r\n", "\n");
    body.replace('\n', "\r\n");
    bytes += body + "\r\n";
    return bytes;
}

// Stops at the first problem, so the caller gets one sentence even when several settings are
// wrong.
Result<void> checkSmtpRelay(const SmtpRelay& relay) {
    using Refused = tl::unexpected<QString>;
    if (relay.host.trimmed().isEmpty()) return Refused(QStringLiteral("No SMTP host is set"));
    if (holdsLineBreakingCharacter(relay.host)) return Refused(lineBreakProblem(QStringLiteral("host")));
    if (relay.port < 1 || relay.port > 65535)
        return Refused(QStringLiteral("The SMTP port must be between 1 and 65535"));
    if (!isSafeMailAddressText(relay.user)) {
        return Refused(QStringLiteral("The SMTP username holds a line break, a null character, \"<\" or \">\""));
    }
    if (!isSafeMailAddressText(relay.recipient)) {
        return Refused(QStringLiteral("The SMTP recipient holds a line break, a null character, \"<\" or \">\""));
    }
    // Unlike the two addresses, the password may hold "<" or ">": it is never placed between angle
    // brackets.
    if (holdsLineBreakingCharacter(relay.password)) return Refused(lineBreakProblem(QStringLiteral("password")));
    return {};
}

Result<void> sendSmtpMail(const SmtpRelay& relay, const SmtpMessage& message,
                                         const SmtpTransportOptions& options) {
    if (Result<void> checked = checkSmtpRelay(relay); !checked) return checked;
    // The subject is not part of the relay, so checkSmtpRelay cannot see it. The body is not
    // checked this way because line breaks belong in it.
    if (holdsLineBreakingCharacter(message.subject)) return tl::unexpected(lineBreakProblem(QStringLiteral("subject")));

    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    // In strict mode QUrl does not correct a malformed host, so it is caught by the validity check
    // below.
    url.setHost(relay.host.trimmed(), QUrl::StrictMode);
    url.setPort(relay.port);
    // The path is the name the client gives in EHLO.
    url.setPath(QStringLiteral("/vlx"));
    if (!url.isValid() || url.host().isEmpty())
        return tl::unexpected(QStringLiteral("The SMTP host is not a host name"));

    // libcurl's global set-up has to come before the first handle. call_once keeps two threads
    // that send their first mail together from running it twice.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return tl::unexpected(QStringLiteral("The mail client could not be started"));

    Dialogue dialogue;
    dialogue.message = smtpMessageBytes(relay, message);
    dialogue.cancel = options.cancel;
    const QByteArray urlText = url.toEncoded();
    const QByteArray user = relay.user.toUtf8();
    const QByteArray password = relay.password.toUtf8();
    // The brackets delimit the address in the SMTP command, so an address that held one itself
    // could end early.
    const QByteArray sender = "<" + relay.user.toUtf8() + ">";
    const QByteArray recipient = "<" + relay.recipient.toUtf8() + ">";
    const QByteArray caFile = options.trustedCertificatesFile.toLocal8Bit();
    // libcurl keeps a pointer to this list, not a copy, so the list has to live through the
    // transfer.
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, recipient.constData()));
    char errorBuffer[CURL_ERROR_SIZE] = {};

    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS or nothing: without it the dialogue ends before the login.
    curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients.get());
    // Without the upload flag libcurl would not send a mail on an SMTP URL, and onReadMessage
    // would not be used.
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &onReadMessage);
    curl_easy_setopt(e, CURLOPT_READDATA, &dialogue);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(dialogue.message.size()));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectLimit.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.wholeLimit.count()));
    // This option counts whole seconds: 15000 ms gives 15. A limit below one second would divide
    // to 0, so it is raised to 1.
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(std::max<qint64>(1, options.replyLimit.count() / 1000)));
    // The progress callback is called only while NOPROGRESS is 0; without this line the cancel
    // flag would go unread.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &dialogue);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &onTrace);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &dialogue);
    // The debug callback needs verbose mode. As onTrace is set, the trace goes there and not to
    // stderr.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode result = curl_easy_perform(e);
    if (result != CURLE_OK) return tl::unexpected(errorOf(result, errorBuffer, dialogue));
    return {};
}

}  // namespace vlx
