/*
 * Shapes both ends of a chat-completions exchange and leaves the sending to the caller's
 * HttpClient. A caller first tests the address with isAllowedLlmEndpoint, because
 * chatCompletionRequest builds the request without testing it again. After sending,
 * chatCallOutcome sorts the response, and the body of an answered one goes to chatReplyContent.
 * The functions keep no state between calls.
 */
#include "app/naming/assist/llm/llm_endpoint.h"

#include "app/core/untrusted_json.h"
#include "app/naming/routines/prompt_text.h"
#include "app/naming/templates/template_text.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

constexpr qsizetype kMaxUserTextLength = 4000;

// Compares exactly, so the host must already be in lower case. QUrl gives an IPv6 host without its
// brackets, so [::1] arrives as ::1.
bool isLoopbackHostName(const QString& host) {
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

// A numeric address (as the HTTP client offers it) in the loopback range.
bool isLoopbackAddress(const QString& numeric) {
    QString address = numeric.toLower();
    if (address.startsWith(QLatin1String("::ffff:"))) address = address.mid(7);
    return address.startsWith(QLatin1String("127.")) || address == QLatin1String("::1");
}

QString shapedUserText(const QString& text) {
    QString shaped = text;
    // Counts code points, so the cut cannot split a surrogate pair. A text of 4001 becomes 4000
    // plus the ellipsis; one of exactly 4000 stays whole.
    if (codePointCount(shaped) > kMaxUserTextLength)
        shaped = leftCodePoints(shaped, kMaxUserTextLength) + QChar(0x2026);
    return neutralizePromptText(shaped);
}

}  // namespace

bool isAllowedLlmEndpoint(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (host.isEmpty()) return false;
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHostName(host);
}

QString buildRenameTaskMessage(const QString& description) {
    return QStringLiteral("Rename task: ") + shapedUserText(description);
}

QString buildRefineMessage(const QString& refinement) {
    return shapedUserText(refinement);
}

HttpRequest chatCompletionRequest(const ChatCompletionCall& call) {
    nlohmann::ordered_json messages = nlohmann::ordered_json::array();
    for (const ChatMessage& message : call.messages) {
        // Each inner pair starts with a string, so the JSON library reads the braces as an object,
        // not as nested arrays.
        messages.push_back({{"role", message.role.toStdString()}, {"content", message.content.toStdString()}});
    }
    nlohmann::ordered_json body;
    body["model"] = call.model.toStdString();
    body["messages"] = std::move(messages);
    body["temperature"] = call.temperature;
    body["max_tokens"] = call.maxTokens;

    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = QUrl(call.endpoint.trimmed());
    if (!call.apiKey.isEmpty()) {
        request.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + call.apiKey.toUtf8()});
    }
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    request.body = QByteArray::fromStdString(body.dump());
    request.limits = call.limits;
    request.maxResponseBytes = kMaxLlmReplyBytes;
    request.maxRedirects = 0;
    // The address check saw only the host name. This hook judges the numeric address the name
    // resolves to; https requests get no such limit here.
    if (request.url.scheme().toLower() == QLatin1String("http")) {
        request.allowAddress = isLoopbackAddress;
    }
    return request;
}

ChatCallOutcome chatCallOutcome(const HttpResponse& response) {
    switch (response.error) {
        case HttpErrorKind::none:
            break;
        case HttpErrorKind::connectTimeout:
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::receiveTimeout:
            return ChatCallOutcome::timedOut;
        case HttpErrorKind::connection:
        case HttpErrorKind::blockedAddress:
            return ChatCallOutcome::unreachable;
        // TLS and oversize failures land here; failureLabel separates them again through
        // response.error.
        default:
            return ChatCallOutcome::transportFailure;
    }
    if (response.status == 401) return ChatCallOutcome::unauthorised;
    if (response.status == 404) return ChatCallOutcome::modelNotFound;
    if (response.status < 200 || response.status >= 300) return ChatCallOutcome::otherStatus;
    return ChatCallOutcome::answered;
}

std::optional<QString> chatReplyContent(const QByteArray& body) {
    const auto reply = parseUntrustedJson(body);
    if (!reply.is_object()) return std::nullopt;
    const auto choices = reply.find("choices");
    // Calling front() on an empty array is undefined, so emptiness is tested first.
    if (choices == reply.end() || !choices->is_array() || choices->empty()) return std::nullopt;
    const auto& first = choices->front();
    if (!first.is_object()) return std::nullopt;
    const auto message = first.find("message");
    if (message == first.end() || !message->is_object()) return std::nullopt;
    const auto content = message->find("content");
    // A null content, for instance, gives none here; reading it as a string would throw.
    if (content == message->end() || !content->is_string()) return std::nullopt;
    return QString::fromStdString(content->get<std::string>());
}

}  // namespace vlx
