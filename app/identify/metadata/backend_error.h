#pragma once

#include "app/core/net/http_client.h"
#include "app/core/json_fields.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

namespace vlx {

// The error envelope of a failed exchange with the hosted service; also built
// for network failures.
struct BackendError {
    QString code;
    bool retryable = false;
    std::optional<QString> userMessage;
    std::optional<QString> incident;
    std::optional<qint64> retryAfterSec;
    std::optional<int> http;
    std::optional<QString> detail;  // the client's own explanation (the text of a network error)
};

// A failure of a metadata action that the service (or the client, before
// sending) reported in words: an error reply, an unreadable reply, offline
// mode, an open circuit, a missing service address.
struct MetadataServiceError {
    QString code;
    QString message;
    std::optional<BackendError> envelope;
};

// A failure of the exchange itself: no usable answer, or an answer with a
// status of 500 and above (`transportError` is then none).
struct NetworkFailure {
    HttpErrorKind transportError = HttpErrorKind::none;
    std::optional<int> status;
    QByteArray body;
    QString text;  // safe to log
};

using MetadataCallError = std::variant<MetadataServiceError, NetworkFailure>;

enum class NetworkErrorKind { connection, insecure, serverError, unexpected };

// One entry for the error journal; the composition root hands these to the
// journal's recordError.
struct ErrorReport {
    QString message;
    QString source;
    QString code;
    QString incident;
    QString where;
};
using ErrorReporter = std::function<void(const ErrorReport&)>;
// The reporter that keeps each report in the application's error journal.
ErrorReporter errorJournalReporter();

// Builds the envelope from what the exchange gave and records it in the error
// journal through `journal`.
BackendError buildBackendError(const ErrorReporter& journal, std::optional<int> http, const Json* reply,
                               std::optional<QString> detail,
                               const QString& defaultCode = QStringLiteral("unreachable"));
bool isRetryableCode(const QString& code, std::optional<int> http);

NetworkErrorKind classifyNetworkError(const NetworkFailure& failure);
BackendError backendErrorFromNetworkError(const ErrorReporter& journal, const NetworkFailure& failure);
// The kind's name as the error journal codes it: "connection", "insecure",
// "serverError", "unexpected".
QString networkErrorKindName(NetworkErrorKind kind);
// The failure label the circuit breaker keeps: "Connection error", ...
QString networkFailureLabel(NetworkErrorKind kind);
// A short text for the user and the log: "request receiveTimeout, ..." (at most 240 characters and "…").
QString networkErrorText(const NetworkFailure& failure);

// What the user is shown for an envelope.
struct BackendErrorNotice {
    QString title;
    QString message;
    QString body;         // the message, then the support lines
    QString supportText;  // "Incident: ..." and "Details: ..." when known; empty when neither is
    QString copyText;     // for "Copy details for support"; empty when there is nothing to copy
    std::chrono::seconds displayTime{4};
};

// The title and message the service's error table gives a code; none for a
// code it does not know.
std::optional<std::pair<QString, QString>> knownBackendErrorTexts(const QString& code);
// The title and message of the envelope's code, with the fallbacks for codes
// the table does not know.
std::pair<QString, QString> backendErrorTitleAndMessage(const BackendError& envelope);
BackendErrorNotice backendErrorNotice(const BackendError& envelope);

// Logs the envelope and hands its notice to the screen's presenter.
void showBackendError(const BackendError& envelope, const std::function<void(const BackendErrorNotice&)>& present);

}  // namespace vlx
