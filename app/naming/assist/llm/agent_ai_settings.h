#pragma once

#include <QString>

#include "app/base/result.h"

#include <optional>

namespace vlx {

class SettingsStore;
class VlxSecureStorage;

inline constexpr auto kAgentInstructionsKey = "agent_instructions";
inline constexpr auto kAgentAiEndpointKey = "agent_ai_endpoint";
inline constexpr auto kAgentAiModelKey = "agent_ai_model";
// The key's entry in the secure store; older versions kept it under the same
// name in the settings store.
inline constexpr auto kAgentAiApiKeyKey = "agent_ai_api_key";
// The model asked wherever none is set.
inline constexpr auto kDefaultLlmModel = "gpt-4o-mini";

// What Pattern Assist knows about the user's language-model endpoint. The API
// key is a secret: it lives only in the secure store and is never logged.
struct AgentAiSettings {
    QString instructions;
    std::optional<QString> endpoint;
    std::optional<QString> apiKey;
    std::optional<QString> model;

    bool operator==(const AgentAiSettings&) const = default;
};

// Whether the endpoint is present and not blank.
bool isLlmEndpointConfigured(const AgentAiSettings& settings);

// The model to ask: the settings' model, or kDefaultLlmModel when none is set.
QString llmModelOrDefault(const std::optional<QString>& model);

// Reads the settings. A key still found in the settings store (and none in
// the secure store) is moved: written to the secure store and, only once
// that write has succeeded, removed from the settings store; when the write
// fails the key is used for this read and stays where it was. Blocking: run
// it off the UI thread. Fails with the secure store's message when it cannot
// be read.
Result<AgentAiSettings> readAgentAiSettings(SettingsStore& settings, VlxSecureStorage& secrets);

// Stores the instructions, and the endpoint, key and model each only when
// present (absent ones keep what is stored). The key goes to the secure
// store; any copy in the settings store is removed after that write
// succeeded. Blocking. Fails with the secure store's message; what was
// written before the failure stays written.
Result<void> saveAgentAiSettings(SettingsStore& settings, VlxSecureStorage& secrets,
                                                const AgentAiSettings& values);

}  // namespace vlx
