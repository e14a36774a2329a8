/*
 * Holds the logic behind the settings page without touching any store or widget. Presets and typed
 * boxes both end up as AgentAiSettings, in which an absent value means "leave what is stored". The
 * save check compares the endpoint box with the address that last passed the test.
 */
#include "app/naming/assist/llm/assist_settings_form.h"

namespace vlx {

namespace {

// Text of blanks only counts as empty: "  " gives nothing, " abc " gives "abc".
std::optional<QString> presentWhenNotEmpty(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

}  // namespace

const std::vector<EndpointPreset>& endpointPresets() {
    static const std::vector<EndpointPreset> presets{
        {QStringLiteral("Ollama (local)"), QStringLiteral("http://localhost:11434/v1/chat/completions"), QString(),
         QStringLiteral("llama3.2")},
        {QStringLiteral("LM Studio"), QStringLiteral("http://localhost:1234/v1/chat/completions"), QString(),
         QStringLiteral("local-model")},
        {QStringLiteral("OpenAI"), QString::fromLatin1(kOpenAiChatEndpoint), std::nullopt,
         QString::fromLatin1(kDefaultLlmModel)},
    };
    return presets;
}

void applyEndpointPreset(AssistSettingsPageState& state, const QString& apiKey, const QString& endpoint,
                         const QString& model) {
    state.fields.endpoint = endpoint;
    state.fields.apiKey = apiKey;
    state.fields.model = model;
    // Instructions come from the working settings, not from the box, so text typed there is not
    // picked up here. An empty key becomes absent, whereas endpoint and model are taken exactly as
    // passed.
    state.working = AgentAiSettings{state.working.instructions, endpoint, presentWhenNotEmpty(apiKey), model};
    state.statusMessage.clear();
}

AgentAiSettings agentAiSettingsFromFields(const AssistSettingsFields& fields) {
    return AgentAiSettings{fields.instructions, presentWhenNotEmpty(fields.endpoint),
                           presentWhenNotEmpty(fields.apiKey), presentWhenNotEmpty(fields.model)};
}

Result<void> checkSaveAllowed(const QString& endpointField, const std::optional<QString>& lastPassedEndpoint) {
    const QString endpoint = endpointField.trimmed();
    // An empty endpoint may be saved because it becomes absent and changes nothing stored. With no
    // passed endpoint yet, the comparison is false for every address.
    if (endpoint.isEmpty() || endpoint == lastPassedEndpoint) return {};
    return tl::make_unexpected(QStringLiteral(
        "Test the connection first - Save is only enabled for an endpoint that has passed Test connection."));
}

}  // namespace vlx
