#pragma once

#include "app/trash/originals/preserved_originals_texts.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QRadioButton;

namespace vlx {

class SettingsStore;

// "Keep original files how long?": the first-use question of how long a
// feature's preserved originals are kept, with the four choices as cards
// (keep forever chosen at first), "Decide later" and "Save".
class RetentionPromptDialog : public QDialog {
    Q_OBJECT
public:
    // `openStorageSettings` opens the settings at "Storage & Backups" over the dialog.
    RetentionPromptDialog(const QString& feature, std::function<void(QWidget*)> openStorageSettings,
                          QWidget* parent = nullptr);

    RetentionPromptChoice selected() const { return selected_; }
    void select(RetentionPromptChoice choice);
    // The choice after "Save"; none after "Decide later" or any other close.
    std::optional<RetentionPromptChoice> answer() const { return answer_; }

private:
    RetentionPromptChoice selected_ = RetentionPromptChoice::forever;
    std::optional<RetentionPromptChoice> answer_;
    std::vector<QWidget*> cards_;
    std::vector<QRadioButton*> marks_;
};

// How the prompt reaches the user and the store.
struct RetentionPromptServices {
    SettingsStore& settings;
    // Shows the dialog for a feature and gives its answer.
    std::function<std::optional<RetentionPromptChoice>(QWidget* context, const QString& feature)> ask;
    // The app-lock check before automatic deletion is turned on.
    std::function<bool(QWidget* context, const CredentialPrompt& prompt, const QString& detail)> credential;
};

// The standard way to ask: the dialog over `context`.
std::function<std::optional<RetentionPromptChoice>(QWidget*, const QString&)> retentionPromptAsker(
    std::function<void(QWidget*)> openStorageSettings);

// Asks once how long the feature's originals are kept and stores the answer.
// Every outcome marks the question answered; a day count is stored only when
// the app-lock check allows it and `context` is still shown. True when a
// retention was stored.
bool showRetentionPrompt(QWidget* context, const QString& feature, const RetentionPromptServices& services);

}  // namespace vlx
