/*
 * Turns a typed task into rename suggestions by asking a chat model and vetting what it answers.
 * requestRuleSuggestions passes two gates before sending, online mode and the address, then maps a
 * failed call to a single note and hands an answer's text to parseRuleSuggestionReply. There the
 * fences are stripped, the JSON is decoded and each rule goes through checkedRule before it can
 * become part of a suggestion. Notes and suggestions share one type and differ by confidence,
 * which is zero for a note.
 */
#include "app/naming/assist/llm/rule_suggestion_client.h"

#include "app/core/json.h"
#include "app/core/online_mode.h"
#include "app/core/untrusted_json.h"
#include "app/naming/assist/engine/suggestion_rule_map.h"
#include "app/naming/assist/llm/rename_agent_prompt.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/templates/template_expander.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

constexpr qsizetype kMaxUnparsedReplyShown = 199;

RuleSuggestion note(const QString& label, RenameRule rule = {}) {
    RuleSuggestion suggestion;
    suggestion.label = label;
    suggestion.rule = std::move(rule);
    suggestion.confidence = 0;
    suggestion.source = QString::fromLatin1(kSuggestionSourceLlm);
    return suggestion;
}

// The failure notes carry an empty regex-replace rule over the name alone.
RuleSuggestion failureNote(const QString& label) {
    RenameRule rule;
    rule.type = RenameRuleType::RegexReplace;
    rule.scope = RenameRuleScope::FilenameOnly;
    return note(label, rule);
}

// Looks at the template before expansion, so a slash in a date format such as {date:yyyy/MM} is
// refused too, as is a..b.
bool writesPathParts(const QString& text) {
    return text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QLatin1String(".."));
}

// A template that would build more than the engine's cap from an ordinary
// name (nested pads and counters) is refused rather than silently ignored.
bool growsPastCap(const RenameRule& rule) {
    // A case rule's replacement is a word such as upper, not a template, so there is nothing to
    // expand.
    if (rule.type != RenameRuleType::Template && rule.type != RenameRuleType::RegexReplace) return false;
    TemplateInputs inputs;
    inputs.subject = QStringLiteral("Sample Name 2024");
    inputs.extension = QStringLiteral(".mkv");
    return expandTemplateWithinCap(rule.replacement, inputs).overCap;
}

// The rule as the model proposed it, when it passes every check a stored rule
// passes and cannot write outside a file name.
std::optional<RenameRule> checkedRule(const Json& object) {
    const std::optional<RenameRule> rule = storableSuggestedRule(ruleFromSuggestionMap(object));
    if (!rule || writesPathParts(rule->replacement) || growsPastCap(*rule)) return std::nullopt;
    return rule;
}

QString explanationOr(const Json& element, const char* fallback) {
    const auto found = element.find("explanation");
    // A null explanation counts as a missing one; other values go through jsonValueText.
    if (found == element.end() || found->is_null()) return QString::fromUtf8(fallback);
    return jsonValueText(*found);
}

void addSuggestionOf(const Json& element, QList<RuleSuggestion>& suggestions) {
    const auto rules = element.find("rules");
    // An empty rules list fails this test, and the element is then read as a single rule.
    if (rules != element.end() && rules->is_array() && !rules->empty()) {
        QList<RenameRule> steps;
        for (const Json& ruleObject : *rules) {
            // An entry that is no object is skipped, unlike a refused rule. A list with only such
            // entries ends at the isEmpty test below and adds nothing.
            if (!ruleObject.is_object()) continue;
            const std::optional<RenameRule> rule = checkedRule(ruleObject);
            // One refused step makes the whole sequence untrustworthy.
            if (!rule) return;
            steps.append(*rule);
        }
        if (steps.isEmpty()) return;
        RuleSuggestion suggestion;
        suggestion.label = explanationOr(element, "AI suggestion (multi-step)");
        // takeFirst also removes the step, so extraSteps must be set afterwards: A, B, C become
        // rule A with extra steps B and C.
        suggestion.rule = steps.takeFirst();
        suggestion.extraSteps = steps;
        suggestion.confidence = 0.8;
        suggestion.source = QString::fromLatin1(kSuggestionSourceLlm);
        suggestions.append(suggestion);
        return;
    }
    if (const std::optional<RenameRule> rule = checkedRule(element)) {
        if (auto suggestion =
                makeRuleSuggestion(explanationOr(element, "AI suggestion"), *rule, 0.75, kSuggestionSourceLlm)) {
            suggestions.append(*suggestion);
        }
    }
}

QString withoutCodeFences(const QString& reply) {
    QString text = reply.trimmed();
    if (!text.contains(QLatin1String("```"))) return text;
    // Matches a fence with its language word and line feed, so a fenced json block leaves only its
    // content. Prose outside the fences stays and makes the later decoding fail.
    static const QRegularExpression opener(QStringLiteral("```\\w*\\n?"));
    text.remove(opener);
    text.remove(QStringLiteral("```"));
    return text.trimmed();
}

// The note for a call that did not end in an answer.
QString failureLabel(ChatCallOutcome outcome, const HttpResponse& response) {
    switch (outcome) {
        case ChatCallOutcome::answered:
            break;
        case ChatCallOutcome::timedOut:
            return QStringLiteral("AI request timed out — check your endpoint and network connection");
        case ChatCallOutcome::unreachable:
            return QStringLiteral("AI service error (cannot connect to endpoint)");
        case ChatCallOutcome::transportFailure:
            // chatCallOutcome folds several kinds of error into this outcome, so the kind is
            // looked up again here.
            if (response.error == HttpErrorKind::tls)
                return QStringLiteral("AI service error (secure connection failed)");
            if (response.error == HttpErrorKind::tooLarge) return QStringLiteral("AI service error (reply too large)");
            return QStringLiteral("AI service error (%1)").arg(response.errorText);
        case ChatCallOutcome::unauthorised:
            return QStringLiteral("Authentication failed — check your API key in Settings");
        case ChatCallOutcome::modelNotFound:
            return QStringLiteral("Model not found — check the model name in Settings");
        case ChatCallOutcome::otherStatus:
            break;
    }
    // Reached for otherStatus: a status of 500 gives "AI service error (HTTP 500)".
    // requestRuleSuggestions never asks for a label when the outcome is answered.
    return QStringLiteral("AI service error (HTTP %1)").arg(response.status);
}

}  // namespace

HttpTimeLimits ruleRequestLimits() {
    using namespace std::chrono_literals;
    return HttpTimeLimits{15s, 15s, 30s};
}

QList<RuleSuggestion> parseRuleSuggestionReply(const QString& reply) {
    const QString text = withoutCodeFences(reply);
    QList<RuleSuggestion> suggestions;
    Json decoded = parseUntrustedJson<Json>(text.toUtf8());
    if (decoded.is_discarded()) {
        // An empty or longer text yields an empty list: 199 UTF-16 units are still shown, 200 are
        // not.
        if (!text.isEmpty() && text.size() <= kMaxUnparsedReplyShown) {
            suggestions.append(note(QStringLiteral("AI response (could not parse): ") + text));
        }
        return suggestions;
    }
    // Wraps a single object so the loop sees one shape. A bare number or string is wrapped too and
    // then skipped as no object.
    if (!decoded.is_array()) decoded = Json::array({std::move(decoded)});
    for (const Json& element : decoded) {
        if (element.is_object()) addSuggestionOf(element, suggestions);
    }
    return suggestions;
}

QList<RuleSuggestion> requestRuleSuggestions(const SettingsStore& settings, const HttpClient& client,
                                             const RuleRequest& request) {
    // Runs before the address check, so with online mode off even a refused address gives an empty
    // list and no note.
    if (!readUseOnlineMode(settings)) return {};
    if (!isAllowedLlmEndpoint(request.endpoint)) return {failureNote(QString::fromUtf8(kLlmEndpointRefusedText))};

    ChatCompletionCall call;
    call.endpoint = request.endpoint;
    call.apiKey = request.apiKey;
    call.model = request.model;
    call.messages.append({QStringLiteral("system"), renameAgentSystemPrompt()});
    call.messages.append(request.history);
    call.messages.append({QStringLiteral("user"), buildRenameTaskMessage(request.task)});
    call.temperature = 0.3;
    call.maxTokens = 1200;
    call.limits = request.limits;
    const HttpResponse response = client.send(chatCompletionRequest(call));

    if (const ChatCallOutcome outcome = chatCallOutcome(response); outcome != ChatCallOutcome::answered) {
        return {failureNote(failureLabel(outcome, response))};
    }
    const std::optional<QString> content = chatReplyContent(response.body);
    // A 2xx reply with no text at the expected place gives an empty list, not a note.
    if (!content) return {};
    return parseRuleSuggestionReply(*content);
}

}  // namespace vlx
