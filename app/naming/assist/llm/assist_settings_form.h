#pragma once

#include "app/base/result.h"
#include "app/naming/assist/llm/agent_ai_settings.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The public OpenAI chat-completions address: the "OpenAI" preset and the
// endpoint box's placeholder.
inline constexpr auto kOpenAiChatEndpoint = "https://api.openai.com/v1/chat/completions";

// One preset button of the Pattern Assist settings page.
struct EndpointPreset {
    QString label;
    QString endpoint;
    // The key the preset puts in the key box; none keeps what is typed.
    std::optional<QString> apiKey;
    QString model;
};

// "Ollama (local)", "LM Studio" and "OpenAI", in the order the page shows them.
const std::vector<EndpointPreset>& endpointPresets();

// The four boxes of the page, as typed.
struct AssistSettingsFields {
    QString instructions;
    QString endpoint;
    QString apiKey;
    QString model;
};

// What the page works on: its boxes, the settings it works from and the
// message of the last connection test (empty when there is none to show).
struct AssistSettingsPageState {
    AssistSettingsFields fields;
    AgentAiSettings working;
    QString statusMessage;
};

// Fills the endpoint, key and model boxes, takes them into the working
// settings (instructions kept) and clears the status message. Nothing is
// stored.
void applyEndpointPreset(AssistSettingsPageState& state, const QString& apiKey, const QString& endpoint,
                         const QString& model);

// The settings the boxes describe: the instructions as typed; endpoint, key
// and model trimmed, absent when empty (so an empty box keeps what is
// stored).
AgentAiSettings agentAiSettingsFromFields(const AssistSettingsFields& fields);

// Whether the page may save; it refuses a non-empty endpoint that is not the
// one that last passed the connection test.
[[nodiscard]] Result<void> checkSaveAllowed(const QString& endpointField, const std::optional<QString>& lastPassedEndpoint);

}  // namespace vlx
