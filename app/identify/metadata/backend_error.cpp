/*
 * Turns failed exchanges with the hosted service into one envelope form, and envelopes into text
 * for the user. A network failure with a status is read from its reply body, one without is
 * classified by its transport error; both ways end in `buildBackendError`, which also reports to
 * the journal. The envelope's code then selects the title and message, and its retryable flag the
 * time the notice stays. Codes are plain strings shared by these steps, so a renamed code must
 * change in each.
 */
#include "app/identify/metadata/backend_error.h"

#include "app/core/error_journal.h"
#include "app/core/untrusted_json.h"

#include <QDebug>
#include <QRegularExpression>

#include <cmath>

namespace vlx {
namespace {

// A missing reply, a missing field or a value that is not a number gives nothing. A fraction is
// cut towards zero, so 2.9 becomes 2.
std::optional<qint64> retryAfterOf(const Json* reply) {
    const Json* value = reply ? fieldOf(*reply, "retry_after_sec") : nullptr;
    if (!value || !value->is_number()) return std::nullopt;
    if (value->is_number_integer()) return wholeNumberOf(value);
    const double seconds = std::trunc(value->get<double>());
    // Converting a double outside the range of qint64 is undefined behaviour, so huge and
    // non-finite values are dropped before the cast.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) return std::nullopt;
    return static_cast<qint64>(seconds);
}

QString orNull(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

// Here `none` means that an answer did arrive but counts as a failure, hence "badResponse".
QString transportKindName(const NetworkFailure& failure) {
    switch (failure.transportError) {
        case HttpErrorKind::none:
            return QStringLiteral("badResponse");
        case HttpErrorKind::connectTimeout:
            return QStringLiteral("connectionTimeout");
        case HttpErrorKind::sendTimeout:
            return QStringLiteral("sendTimeout");
        case HttpErrorKind::receiveTimeout:
            return QStringLiteral("receiveTimeout");
        case HttpErrorKind::tls:
            return QStringLiteral("badCertificate");
        case HttpErrorKind::cancelled:
            return QStringLiteral("cancel");
        case HttpErrorKind::connection:
            return QStringLiteral("connectionError");
        default:
            return QStringLiteral("unknown");
    }
}

}  // namespace

// The code comes from the reply's `error` text, else from the status, else from `defaultCode`:
// status 503 without an error text gives "http_503", and no status and no reply gives
// "unreachable". A reply that is not a JSON object counts as no reply.
BackendError buildBackendError(const ErrorReporter& journal, std::optional<int> http, const Json* reply,
                               std::optional<QString> detail, const QString& defaultCode) {
    const Json* object = reply && reply->is_object() ? reply : nullptr;
    BackendError envelope;
    if (const auto error = object ? nonEmptyTextOf(fieldOf(*object, "error")) : std::nullopt)
        envelope.code = *error;
    else if (http)
        envelope.code = QStringLiteral("http_%1").arg(*http);
    else
        envelope.code = defaultCode;

    // Only a real JSON boolean overrides the rule in `isRetryableCode`; a text such as "true" is
    // ignored.
    const Json* retryable = object ? fieldOf(*object, "retryable") : nullptr;
    envelope.retryable =
        retryable && retryable->is_boolean() ? retryable->get<bool>() : isRetryableCode(envelope.code, http);
    if (object) {
        envelope.userMessage = nonEmptyTextOf(fieldOf(*object, "user_message"));
        envelope.incident = nonEmptyTextOf(fieldOf(*object, "incident"));
    }
    envelope.retryAfterSec = retryAfterOf(object);
    envelope.http = http;
    envelope.detail = std::move(detail);

    // An empty reporter is allowed and leaves the envelope unrecorded. The message reads like
    // "code=http_503 http=503 retryable=true", followed by the detail if there is one.
    if (journal) {
        QString message = u"code=" + envelope.code;
        if (http) message += QStringLiteral(" http=%1").arg(*http);
        message += envelope.retryable ? QStringLiteral(" retryable=true") : QStringLiteral(" retryable=false");
        if (envelope.detail) message += u' ' + *envelope.detail;
        journal(
            ErrorReport{message, QStringLiteral("backend"), envelope.code, envelope.incident.value_or(QString()), {}});
    }
    return envelope;
}

// The status and the code are tested separately, so a 502 whose reply names its own error is
// retryable, and so is "http_502" passed without a status. "http_404", "insecure_connection" and
// "client_error" are not.
bool isRetryableCode(const QString& code, std::optional<int> http) {
    return code == u"rate_limited" || code == u"unreachable" || (http && *http >= 500) || code.startsWith(u"http_5");
}

NetworkErrorKind classifyNetworkError(const NetworkFailure& failure) {
    switch (failure.transportError) {
        case HttpErrorKind::none:
            // An answer below 500, or a failure with neither a transport error nor a status, is
            // unexpected rather than a server error.
            return failure.status && *failure.status >= 500 ? NetworkErrorKind::serverError
                                                            : NetworkErrorKind::unexpected;
        case HttpErrorKind::connectTimeout:
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::receiveTimeout:
        case HttpErrorKind::connection:
            return NetworkErrorKind::connection;
        case HttpErrorKind::tls:
            return NetworkErrorKind::insecure;
        // A cancelled request lands here too, so it does not count as a connection problem.
        default:
            return NetworkErrorKind::unexpected;
    }
}

QString networkErrorKindName(NetworkErrorKind kind) {
    switch (kind) {
        case NetworkErrorKind::connection:
            return QStringLiteral("connection");
        case NetworkErrorKind::insecure:
            return QStringLiteral("insecure");
        case NetworkErrorKind::serverError:
            return QStringLiteral("serverError");
        case NetworkErrorKind::unexpected:
            return QStringLiteral("unexpected");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // with switch warnings on can report a new kind that was left out.
    return QStringLiteral("unexpected");
}

QString networkFailureLabel(NetworkErrorKind kind) {
    switch (kind) {
        case NetworkErrorKind::connection:
            return QStringLiteral("Connection error");
        case NetworkErrorKind::insecure:
            return QStringLiteral("Secure connection failed");
        case NetworkErrorKind::serverError:
            return QStringLiteral("Service error");
        case NetworkErrorKind::unexpected:
            return QStringLiteral("Unexpected error");
    }
    return QStringLiteral("Unexpected error");
}

// Joins the parts that are known, as in "request badResponse, HTTP 503, ...". The ellipsis comes
// on top of the 240 characters kept, so a cut text is 241 long.
QString networkErrorText(const NetworkFailure& failure) {
    QString text = u"request " + transportKindName(failure);
    if (failure.status) text += QStringLiteral(", HTTP %1").arg(*failure.status);
    if (!failure.text.isEmpty()) text += u", " + failure.text;
    if (text.size() > 240) text = text.left(240) + QChar(0x2026);
    return text;
}

BackendError backendErrorFromNetworkError(const ErrorReporter& journal, const NetworkFailure& failure) {
    // Once there is a status, the reply decides and the transport error is not looked at. A body
    // that is not a JSON object still yields a code from the status, such as "http_503".
    if (failure.status) {
        const Json reply = parseUntrustedJson<Json>(failure.body);
        return buildBackendError(journal, failure.status, reply.is_object() ? &reply : nullptr, std::nullopt);
    }
    switch (classifyNetworkError(failure)) {
        case NetworkErrorKind::connection:
            // Takes the default code "unreachable", which makes the envelope retryable; the
            // insecure case below passes its own code and is not.
            return buildBackendError(journal, std::nullopt, nullptr, std::nullopt);
        case NetworkErrorKind::insecure:
            return buildBackendError(journal, std::nullopt, nullptr, std::nullopt,
                                     QStringLiteral("insecure_connection"));
        // A server error needs a status and has returned above, so only unexpected failures get
        // this far. They alone carry the network error text as detail, because their code says
        // little.
        case NetworkErrorKind::serverError:
        case NetworkErrorKind::unexpected:
            break;
    }
    return buildBackendError(journal, std::nullopt, nullptr, networkErrorText(failure), QStringLiteral("client_error"));
}

std::optional<std::pair<QString, QString>> knownBackendErrorTexts(const QString& code) {
    // Built on the first call and shared afterwards. Keys match exactly and case counts;
    // "unreachable", "insecure_connection" and "client_error" are codes this client makes itself.
    static const std::map<QString, std::pair<QString, QString>> known = {
        {QStringLiteral("rate_limited"),
         {QStringLiteral("Too many requests"),
          QStringLiteral("The service asked us to slow down. Wait a minute and try again.")}},
        {QStringLiteral("clock_skew"),
         {QStringLiteral("Check your date and time"),
          QStringLiteral("Your computer's clock looks wrong, so the request was refused. Fix the date and time, then "
                         "try again.")}},
        {QStringLiteral("missing_fields"),
         {QStringLiteral("Request incomplete"),
          QStringLiteral("The request was missing information. Try again; if it keeps happening, update to the latest "
                         "version.")}},
        {QStringLiteral("unreachable"),
         {QStringLiteral("Can't reach the service"),
          QStringLiteral("Couldn't reach the VLX service. Check your internet connection and try again.")}},
        {QStringLiteral("insecure_connection"),
         {QStringLiteral("Secure connection failed"),
          QStringLiteral("A secure connection to the service could not be confirmed. Contact support.")}},
        {QStringLiteral("client_error"),
         {QStringLiteral("Something went wrong"),
          QStringLiteral("Something went wrong talking to the service. Try again; if it keeps happening, copy the "
                         "details into a support request.")}},
    };
    if (const auto it = known.find(code); it != known.end()) return it->second;
    return std::nullopt;
}

std::pair<QString, QString> backendErrorTitleAndMessage(const BackendError& envelope) {
    // The table goes before the service's own `user_message`, so that text is shown only for codes
    // the table lacks.
    if (auto known = knownBackendErrorTexts(envelope.code)) return *known;
    if (envelope.userMessage) return {QStringLiteral("Service problem"), *envelope.userMessage};
    // Matches exactly three digits: "http_404" is a refused request, while "http_503" and unknown
    // codes fall through to the last text.
    static const QRegularExpression clientStatus(QStringLiteral("^http_4\\d\\d$"));
    if (clientStatus.match(envelope.code).hasMatch())
        return {QStringLiteral("Request not accepted"),
                QStringLiteral("The service couldn't accept this request. Try again; if it keeps happening, contact "
                               "support.")};
    return {QStringLiteral("Service problem"),
            QStringLiteral("The VLX service couldn't complete this. It's on our side — try again in a few minutes.")};
}

// The incident and the detail each add a line to the support text and to the copied text. With
// neither, the body is the bare message and the copy text stays empty.
BackendErrorNotice backendErrorNotice(const BackendError& envelope) {
    BackendErrorNotice notice;
    std::tie(notice.title, notice.message) = backendErrorTitleAndMessage(envelope);
    QStringList supportLines;
    QStringList copyLines;
    if (envelope.incident) {
        supportLines << u"Incident: " + *envelope.incident;
        copyLines << u"incident " + *envelope.incident;
    }
    if (envelope.detail) {
        supportLines << u"Details: " + *envelope.detail;
        copyLines << *envelope.detail;
    }
    notice.supportText = supportLines.join(QStringLiteral("\n\n"));
    notice.body = notice.supportText.isEmpty() ? notice.message : notice.message + u"\n\n" + notice.supportText;
    notice.copyText = copyLines.join(u'\n');
    // A retryable problem shows briefly; others stay 45 seconds, which leaves time to read or copy
    // the details.
    notice.displayTime = envelope.retryable ? std::chrono::seconds(4) : std::chrono::seconds(45);
    return notice;
}

void showBackendError(const BackendError& envelope, const std::function<void(const BackendErrorNotice&)>& present) {
    // Passing all values in one `arg` call fills the places in a single pass, so a "%1" inside a
    // service text is not replaced in turn. The detail is not part of this line.
    qWarning().noquote() << QStringLiteral(
                                "[BackendError] code=%1 http=%2 retryable=%3 retryAfterSec=%4 incident=%5 "
                                "userMessage=%6")
                                .arg(envelope.code,
                                     envelope.http ? QString::number(*envelope.http) : QStringLiteral("null"),
                                     envelope.retryable ? QStringLiteral("true") : QStringLiteral("false"),
                                     envelope.retryAfterSec ? QString::number(*envelope.retryAfterSec)
                                                            : QStringLiteral("null"),
                                     orNull(envelope.incident), orNull(envelope.userMessage));
    // Without a presenter the envelope is only logged.
    if (present) present(backendErrorNotice(envelope));
}

// The lambda captures nothing, so the reporter can be copied and kept for any length of time.
ErrorReporter errorJournalReporter() {
    return [](const ErrorReport& report) {
        recordError(report.message, report.source, report.code, report.incident, report.where);
    };
}

}  // namespace vlx
