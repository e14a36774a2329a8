/*
 * Tries an endpoint by sending one tiny chat request and turning the result into a message for the
 * user. No value means success; any text is the reason for failure. Control runs through the local
 * refusals, then the request, then the outcome of the call, and last the reply's content.
 */
#include "app/naming/assist/llm/llm_connection_test.h"

#include "app/core/online_mode.h"
#include "app/naming/assist/llm/llm_endpoint.h"

namespace vlx {

namespace {

// Supplies the wording after the number in the "HTTP ..." message. Codes without an entry of their
// own fall to the default branch: 302 reads as a redirect, 418 as an unexpected status.
QString statusReason(int status) {
    switch (status) {
        case 400:
            return QStringLiteral("Bad Request");
        case 403:
            return QStringLiteral("Forbidden");
        case 405:
            return QStringLiteral("Method Not Allowed");
        case 408:
            return QStringLiteral("Request Timeout");
        case 413:
            return QStringLiteral("Payload Too Large");
        case 415:
            return QStringLiteral("Unsupported Media Type");
        case 422:
            return QStringLiteral("Unprocessable Entity");
        case 429:
            return QStringLiteral("Too Many Requests");
        case 500:
            return QStringLiteral("Internal Server Error");
        case 502:
            return QStringLiteral("Bad Gateway");
        case 503:
            return QStringLiteral("Service Unavailable");
        case 504:
            return QStringLiteral("Gateway Timeout");
        default:
            if (status >= 300 && status < 400) return QStringLiteral("Redirect (not followed)");
            return QStringLiteral("Unexpected status");
    }
}

}  // namespace

HttpTimeLimits llmConnectionTestLimits() {
    using namespace std::chrono_literals;
    return HttpTimeLimits{10s, 10s, 10s};
}

std::optional<QString> testLlmEndpoint(const SettingsStore& settings, const HttpClient& client, const QString& apiKey,
                                       const QString& endpoint, const QString& model, const HttpTimeLimits& limits) {
    // Both refusals must stay ahead of the send: in offline mode, or with an endpoint that is not
    // allowed, no request goes out and the API key is not passed on.
    if (!readUseOnlineMode(settings)) return QStringLiteral("Offline mode is enabled — LLM calls are blocked");
    if (!isAllowedLlmEndpoint(endpoint)) return QString::fromUtf8(kLlmEndpointRefusedText);

    ChatCompletionCall call;
    call.endpoint = endpoint;
    call.apiKey = apiKey;
    call.model = model;
    // The prompt and the limit of 10 tokens keep the answer short. The wording of the reply is not
    // compared with "ok", so a model that answers something else still passes.
    call.messages = {{QStringLiteral("user"), QStringLiteral("Reply with just the word \"ok\".")}};
    call.temperature = 0;
    call.maxTokens = 10;
    call.limits = limits;
    const HttpResponse response = client.send(chatCompletionRequest(call));

    // Every outcome except answered returns its own message. There is no default branch, so an
    // outcome added to the enum needs a case here, or it would drop through to the content check
    // as if answered.
    switch (chatCallOutcome(response)) {
        case ChatCallOutcome::answered:
            break;
        case ChatCallOutcome::timedOut:
            return QStringLiteral("Connection timed out");
        case ChatCallOutcome::unreachable:
            return QStringLiteral("Cannot connect to endpoint");
        case ChatCallOutcome::transportFailure:
            return QStringLiteral("Connection error: ") + response.errorText;
        case ChatCallOutcome::unauthorised:
            return QStringLiteral("Authentication failed — check API key");
        case ChatCallOutcome::modelNotFound:
            return QStringLiteral("Model \"%1\" not found").arg(model);
        case ChatCallOutcome::otherStatus:
            // For example, status 503 gives "HTTP 503: Service Unavailable".
            return QStringLiteral("HTTP %1: %2").arg(response.status).arg(statusReason(response.status));
    }
    // An answered call is not enough: the body must also yield reply content, which catches a
    // server that responds with something other than a chat completion.
    if (!chatReplyContent(response.body)) return QStringLiteral("No response from model");
    return std::nullopt;
}

}  // namespace vlx
