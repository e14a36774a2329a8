#pragma once

#include "app/core/net/http_client.h"

#include <QString>

#include <optional>

namespace vlx {

class SettingsStore;

// The limits of the connection test: 10 s to connect, 10 s for the reply.
HttpTimeLimits llmConnectionTestLimits();

// Asks the endpoint for a one-word answer. None when it answered with a
// reply text; otherwise the message for the user ("Connection timed out",
// "Authentication failed — check API key", ...). Refuses without any request
// while online mode is off or when the address may not be called. Blocking;
// never throws.
std::optional<QString> testLlmEndpoint(const SettingsStore& settings, const HttpClient& client, const QString& apiKey,
                                       const QString& endpoint, const QString& model,
                                       const HttpTimeLimits& limits = llmConnectionTestLimits());

}  // namespace vlx
