#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace vlx {

class ShellContext;

// The "Reset preferences?" question; true for "Reset".
bool confirmResetPreferences(QWidget* parent);

// Asks first; on "Reset" clears the preferences (off the UI thread) and then
// refreshes the first-screen gate, so first-run setup shows again. `done` is
// told whether it reset, while `context` is still there.
void confirmSettingsReset(QWidget* context, ShellContext& shell, std::function<void(bool reset)> done,
                          std::function<bool(QWidget*)> confirm = &confirmResetPreferences);

// The General settings: the appearance, the connectivity switches, the feature tips and "Reset & recovery"
// (the preferences alone, or the factory reset of all the app's data).
class GeneralSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingsPage(ShellContext& shell, QWidget* parent = nullptr);

    QPushButton* appearanceButton() const { return appearance_; }
    QPushButton* resetButton() const { return reset_; }
    // How the page asks before a reset; tests answer themselves.
    void setResetQuestion(std::function<bool(QWidget*)> confirm) { confirm_ = std::move(confirm); }

private:
    ShellContext& shell_;
    QPushButton* appearance_;
    QPushButton* reset_;
    QPushButton* factoryReset_;
    std::function<bool(QWidget*)> confirm_ = &confirmResetPreferences;
};

}  // namespace vlx
