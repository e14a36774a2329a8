#pragma once

#include "app/core/net/http_client.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vlx {

// Whether an address may be called: https to any host, plain http only to
// "localhost", "127.0.0.1" or "::1" (schemes and hosts in any letter case);
// text that is no address with a host is refused.
bool isAllowedLlmEndpoint(const QString& address);

// What the user is told when an address is refused.
inline constexpr auto kLlmEndpointRefusedText = "LLM endpoint must be an https:// URL";

// The user's description and refinement as sent to the model: cut to 4000
// characters (with "…" appended when cut) and with chat-template markers
// neutralised, so typed text can never pose as a role or system marker.
QString buildRenameTaskMessage(const QString& description);  // "Rename task: " + the text
QString buildRefineMessage(const QString& refinement);

// One message of a chat conversation.
struct ChatMessage {
    QString role;
    QString content;

    bool operator==(const ChatMessage&) const = default;
};

// What one chat-completions call sends.
struct ChatCompletionCall {
    QString endpoint;  // must pass isAllowedLlmEndpoint
    QString apiKey;    // sent as a bearer token only when not empty
    QString model;
    QList<ChatMessage> messages;
    double temperature = 0;
    int maxTokens = 0;
    HttpTimeLimits limits;
};

// The largest reply read; an endpoint that sends more is treated as failed.
inline constexpr qint64 kMaxLlmReplyBytes = 256 * 1024;

// The POST of the call: JSON body of model, messages, temperature and
// max_tokens; redirects are never followed (the key must not travel to
// another address), the reply is capped at kMaxLlmReplyBytes, and a plain
// http request may only connect to a loopback address, whatever "localhost"
// resolves to.
HttpRequest chatCompletionRequest(const ChatCompletionCall& call);

// How a chat call ended, as the texts for the user tell it apart.
enum class ChatCallOutcome {
    answered,          // a 2xx response
    timedOut,          // no connection, request or reply within the limits
    unreachable,       // refused, reset, unresolved, or a non-loopback address for plain http
    transportFailure,  // any other failure of the exchange (TLS, a reply over the cap, ...)
    unauthorised,      // status 401
    modelNotFound,     // status 404
    otherStatus,       // any other status, redirects included (they are never followed)
};
ChatCallOutcome chatCallOutcome(const HttpResponse& response);

// The text at choices[0].message.content of a reply body, or none.
std::optional<QString> chatReplyContent(const QByteArray& body);

}  // namespace vlx
