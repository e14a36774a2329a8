#pragma once

#include "app/core/guarded_continuation.h"
#include "app/naming/assist/llm/agent_ai_settings.h"
#include "app/naming/assist/llm/llm_connection_test.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vlx {

class SettingsStore;
class VlxSecureStorage;

struct PatternAssistSettingsServices {
    SettingsStore* settings = nullptr;    // the settings and "use_online_mode"
    VlxSecureStorage* secrets = nullptr;  // the API key
    // Turns online mode on (and tells whoever follows the setting).
    std::function<void()> enableOnlineMode;
    BackgroundRunner runInBackground;
    HttpTimeLimits testLimits = llmConnectionTestLimits();
};

// The Pattern Assist settings: free-text instructions for the rename agent
// and the optional language-model endpoint (address, masked API key, model)
// with three presets, a connection test and Save. Save takes a non-empty
// endpoint only once it has passed the test during this visit. While online
// mode is off both sections are disabled and a warning offers to turn it on.
class PatternAssistSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit PatternAssistSettingsPage(PatternAssistSettingsServices services, QWidget* parent = nullptr);

private:
    QWidget* instructionsSection();
    QWidget* serviceSection();
    QWidget* offlineWarning();
    void showLoaded(const Result<AgentAiSettings>& read);
    void applyPreset(int index);
    void testConnection();
    void save();
    void enableOnlineMode();
    void refreshOnlineState();
    void setStatusMessage(const QString& message);

    PatternAssistSettingsServices services_;
    BackgroundCalls calls_;
    AgentAiSettings stored_;
    std::optional<QString> lastPassedEndpoint_;
    bool testing_ = false;
    bool saving_ = false;

    QWidget* loading_ = nullptr;
    QWidget* warning_ = nullptr;
    QWidget* instructionsCard_ = nullptr;
    QWidget* serviceCard_ = nullptr;
    QPlainTextEdit* instructions_ = nullptr;
    QLineEdit* endpoint_ = nullptr;
    QLineEdit* apiKey_ = nullptr;
    QLineEdit* model_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* test_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace vlx
