#pragma once

#include "app/core/guarded_continuation.h"
#include "app/core/net/http_client.h"
#include "app/naming/assist/llm/agent_ai_settings.h"
#include "app/naming/assist/llm/llm_endpoint.h"
#include "app/naming/assist/llm/rule_suggestion_client.h"
#include "app/naming/ui/assist/pattern_assist_dialog_logic.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class SettingsStore;
class VlxSecureStorage;

struct PatternAssistServices {
    SettingsStore* settings = nullptr;    // "use_online_mode" and the endpoint settings
    VlxSecureStorage* secrets = nullptr;  // the API key
    BackgroundRunner runInBackground;
    // Opens the settings at the Pattern Assist category, modally.
    std::function<void(QWidget* parent)> openAssistSettings;
    HttpTimeLimits requestLimits = ruleRequestLimits();
};

// "Pattern Assist": proposes rename rules five ways (a description in words,
// the ready-made patterns, before/after examples, a complex expression to
// flatten, a pattern pasted from another tool) and, when a language-model
// endpoint is set and online mode is on, asks the model too and lets the user
// refine its answer. Accepting gives the applied suggestion's steps; the
// dialog itself stores nothing.
class PatternAssistDialog : public QDialog {
    Q_OBJECT
public:
    explicit PatternAssistDialog(PatternAssistServices services, QWidget* parent = nullptr);

    // The applied suggestion's steps; set once the dialog is accepted.
    const QList<RenameRule>& appliedSteps() const { return applied_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* tabRow();
    QWidget* describeBody();
    QWidget* browseBody();
    QWidget* examplesBody();
    QWidget* textBody(const QString& label, const QString& objectName, const QString& placeholder, int lines);
    QWidget* generateControls();
    QWidget* suggestionsArea();
    QWidget* refineBox();
    void settingsRead(bool online, const std::optional<AgentAiSettings>& settings);
    void openTab(PatternAssistTab tab);
    void selectCategory(PatternCategory category);
    void addExampleRow();
    void removeExampleRow(QWidget* row);
    void generate();
    void describeAnswered(const QList<RuleSuggestion>& offline, const QList<RuleSuggestion>& model,
                          const QString& description);
    void refine();
    void refined(const QList<RuleSuggestion>& returned);
    void startOver();
    void finish(QList<RuleSuggestion> suggestions, const QString& error);
    void apply(const RuleSuggestion& suggestion);
    RuleRequest requestFor(const QString& task, QList<ChatMessage> history) const;
    void refresh();
    void showSuggestions();

    PatternAssistServices services_;
    BackgroundCalls calls_;

    PatternAssistTab tab_ = PatternAssistTab::Describe;
    PatternCategory category_ = PatternCategory::General;
    QList<RuleSuggestion> suggestions_;
    QList<ChatMessage> history_;
    bool busy_ = false;
    bool hasResults_ = false;
    QString error_;
    bool online_ = true;
    bool llmConfigured_ = false;
    std::optional<AgentAiSettings> settings_;
    QList<RenameRule> applied_;

    std::vector<std::pair<PatternAssistTab, QPushButton*>> tabButtons_;
    std::vector<std::pair<PatternCategory, QPushButton*>> chips_;
    QWidget* bodies_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPlainTextEdit* flatten_ = nullptr;
    QPlainTextEdit* pasted_ = nullptr;
    QLabel* categoryText_ = nullptr;
    QVBoxLayout* browseCards_ = nullptr;
    QVBoxLayout* exampleRows_ = nullptr;
    std::vector<std::pair<QLineEdit*, QLineEdit*>> examples_;
    std::vector<QWidget*> exampleRowWidgets_;
    QWidget* aiCard_ = nullptr;
    QWidget* offlineBanner_ = nullptr;
    QWidget* generateRow_ = nullptr;
    QPushButton* generate_ = nullptr;
    QWidget* busyRing_ = nullptr;
    QPushButton* startOver_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QWidget* suggestionsHead_ = nullptr;
    QWidget* llmBadge_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
    QWidget* refineBox_ = nullptr;
    QLineEdit* refinement_ = nullptr;
    QPushButton* refine_ = nullptr;
};

// Shows the dialog modally over `parent`: the applied suggestion's steps, or
// nothing when the user cancels.
std::optional<QList<RenameRule>> runPatternAssistDialog(QWidget* parent, PatternAssistServices services);

}  // namespace vlx
