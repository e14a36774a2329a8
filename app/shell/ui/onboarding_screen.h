#pragma once

#include "app/servers/saved_servers.h"
#include "app/shell/ui/setup_steps.h"

#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/base/result.h"

class QPushButton;
class QStackedWidget;

namespace vlx {

class AppProviders;
class NoticeBar;
class OnboardingPreferences;
class SetupWizard;
class ShellContext;

// The saved servers as a setup wizard adds one: the program's library and
// secure store (the providers own both).
servers::SavedServers setupSavedServers(AppProviders& providers);

// First-run setup: a welcome page, the preferences, then the four-step setup
// wizard. "Finish" adds the chosen folders, stores every choice and marks
// onboarding completed; the gate then shows the home shell. After the app
// erased its data it first says so.
class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    enum Page { Welcome, Preferences, Wizard };

    OnboardingScreen(ShellContext& shell, SetupFolderQuestions questions, QWidget* parent = nullptr);
    ~OnboardingScreen() override;

    int page() const;
    OnboardingPreferences* preferences() const { return preferences_; }
    SetupWizard* wizard() const { return wizard_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* continueButton() const { return continue_; }
    NoticeBar* erasedNotice() const { return erasedNotice_; }

protected:
    // The setup pages sit on the palette's diagonal surface gradient.
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* welcomePage();
    QWidget* preferencesPage();
    void showPage(Page page);
    // The setup's server connect handler: saves the server at once with the
    // default options, says how it went and answers whether it was saved.
    void connectFirstRunServer(const QString& serverType, const QString& name, const QString& address,
                               const QString& token, std::function<void(bool saved)> answer);
    void finish();
    void onFinishDone(const Result<QStringList>& outcome);

    ShellContext& shell_;
    QStackedWidget* pages_;
    QPushButton* start_ = nullptr;
    QPushButton* continue_ = nullptr;
    OnboardingPreferences* preferences_ = nullptr;
    SetupWizard* wizard_ = nullptr;
    NoticeBar* erasedNotice_ = nullptr;
    QFutureWatcher<Result<QStringList>> finishing_;
    // Why the tested server was not saved at the last Finish, if it was not;
    // written by the finishing worker, read once it is done.
    std::shared_ptr<std::optional<QString>> serverRefusal_;
};

}  // namespace vlx
