/*
 * Reads and saves the endpoint settings across two stores: the API key goes through the secure
 * store, the rest through the settings store. Reading can also write, since it moves a key found
 * in the settings store. Both directions write the key to the secure store before removing the
 * other copy, so a failed write never loses it.
 */
#include "app/naming/assist/llm/agent_ai_settings.h"

#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"

namespace vlx {

bool isLlmEndpointConfigured(const AgentAiSettings& settings) {
    return settings.endpoint && !settings.endpoint->trimmed().isEmpty();
}

// Only an unset model gets the default; one set to an empty string is returned as it is.
QString llmModelOrDefault(const std::optional<QString>& model) {
    return model ? *model : QString::fromLatin1(kDefaultLlmModel);
}

Result<AgentAiSettings> readAgentAiSettings(SettingsStore& settings, VlxSecureStorage& secrets) {
    const QString keyName = QString::fromLatin1(kAgentAiApiKeyKey);
    AgentAiSettings read;
    auto stored = secrets.readSecret(keyName);
    if (!stored) return tl::unexpected(stored.error().message);
    read.apiKey = *stored;
    // A failed read has already returned, so the fallback runs only when the secure store answered
    // that it holds no key.
    if (!read.apiKey) {
        const std::optional<QString> legacy = settings.getString(keyName);
        if (legacy && !legacy->isEmpty()) {
            read.apiKey = legacy;
            if (secrets.writeSecret(keyName, *legacy)) settings.remove(keyName);
        }
    }
    // Missing instructions become empty text, while endpoint and model stay unset so that callers
    // can tell "never set" from "set".
    read.instructions = settings.getString(QString::fromLatin1(kAgentInstructionsKey)).value_or(QString());
    read.endpoint = settings.getString(QString::fromLatin1(kAgentAiEndpointKey));
    read.model = settings.getString(QString::fromLatin1(kAgentAiModelKey));
    return read;
}

Result<void> saveAgentAiSettings(SettingsStore& settings, VlxSecureStorage& secrets,
                                                const AgentAiSettings& values) {
    SettingsChanges changes;
    changes.setString(QString::fromLatin1(kAgentInstructionsKey), values.instructions);
    if (values.endpoint) changes.setString(QString::fromLatin1(kAgentAiEndpointKey), *values.endpoint);
    if (values.model) changes.setString(QString::fromLatin1(kAgentAiModelKey), *values.model);
    settings.apply(changes);
    if (values.apiKey) {
        const QString keyName = QString::fromLatin1(kAgentAiApiKeyKey);
        if (auto written = secrets.writeSecret(keyName, *values.apiKey); !written) {
            return tl::unexpected(written.error().message);
        }
        settings.remove(keyName);
    }
    return {};
}

}  // namespace vlx
