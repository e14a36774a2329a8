#pragma once

#include "app/core/net/http_client.h"
#include "app/naming/assist/llm/llm_endpoint.h"
#include "app/naming/assist/rule_suggestion.h"

#include <QList>
#include <QString>

#include <optional>

namespace vlx {

class SettingsStore;

// The limits of a rule request: 15 s to connect, 30 s for the reply.
HttpTimeLimits ruleRequestLimits();

// One request for rename rules.
struct RuleRequest {
    QString apiKey;  // empty: no bearer token
    QString task;    // the user's description or refinement, as typed
    QString endpoint;
    QString model;
    QList<ChatMessage> history;  // earlier user messages, sent before the task
    HttpTimeLimits limits = ruleRequestLimits();
};

// The suggestions in a model's reply text, in reply order. Code fences are
// dropped; a JSON object counts as a list of one. An element with a non-empty
// "rules" list is one multi-step suggestion (confidence 0.8), any other object
// one single-step suggestion (0.75). Every rule must survive the checks of a
// stored rule: a suggestion with a rule whose pattern is unusable or risky,
// whose replacement holds a path separator or "..", or whose template would
// grow past the template cap is left out. A short reply that is no JSON
// (under 200 characters) becomes the zero-confidence note "AI response
// (could not parse): " + the text. Never throws.
QList<RuleSuggestion> parseRuleSuggestionReply(const QString& reply);

// Asks the endpoint for rename rules: the system prompt, the history, then
// buildRenameTaskMessage of the task; JSON body with temperature 0.3 and
// max_tokens 1200. Nothing while online mode is off. Failures come back as a
// single zero-confidence note: a refused address, a time-out, 401, 404, any
// other status ("AI service error (HTTP n)") or a failed connection, so that
// the panel never mistakes a failed service for "no suggestions". Blocking;
// never throws.
QList<RuleSuggestion> requestRuleSuggestions(const SettingsStore& settings, const HttpClient& client,
                                             const RuleRequest& request);

}  // namespace vlx
