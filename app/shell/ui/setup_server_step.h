#pragma once

#include "app/core/guarded_continuation.h"
#include "app/servers/server_discovery.h"
#include "app/servers/ui/quick_connect_card.h"
#include "app/servers/setup_server_form.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace vlx {

class AppComboBox;
class LibraryDatabase;
class ProgressRing;

// Where the server step's test and discovery run. Without a runner they run
// at once on the UI thread (tests of the screen).
struct SetupServerStepServices {
    BackgroundRunner runInBackground;
    // The servers saved before, shown in a box over the form; none: no box.
    std::shared_ptr<LibraryDatabase> database;
    std::function<std::vector<servers::DiscoveredServer>(const std::function<void(int done, int total)>& onProgress)>
        discover;
    // Connects and saves one server at once from the quick connect card over
    // the form; none: no card.
    servers::QuickConnectCard::Connect quickConnect;
};

// "Connect media server (optional)": the quick connect card, which saves a
// server at once; then one Plex, Jellyfin or Emby server, its address as
// typed, a test that must pass before Finish saves it, and the
// local-network discovery that fills the form. Writes into the wizard's
// `SetupServerForm`; the form stores nothing before Finish.
class MediaServersStep : public QWidget {
    Q_OBJECT
public:
    MediaServersStep(servers::SetupServerForm& form, SetupServerStepServices services, QWidget* parent = nullptr);
    ~MediaServersStep() override;

    QPushButton* testButton() const { return test_; }
    QPushButton* discoverButton() const { return discover_; }
    QLineEdit* hostField() const { return host_; }
    QLineEdit* portField() const { return port_; }
    QLineEdit* tokenField() const { return token_; }
    QLineEdit* nameField() const { return name_; }
    QLabel* messageLabel() const { return message_; }
    QLabel* discoveryStatusLabel() const { return discoveryStatus_; }
    // The box over servers saved before; hidden while there are none.
    QWidget* savedServersBox() const { return savedBox_; }
    servers::QuickConnectCard* quickConnectCard() const { return quickConnect_; }
    bool testing() const { return testing_; }
    bool discovering() const { return discovering_; }

    void testConnection();
    void discoverServers();

private:
    void showForm();
    void showSavedServers(const std::vector<ServerConnectionRow>& rows);
    void showDiscovered();
    void showMessage();
    void testDone(const servers::SetupServerTest& outcome);
    void discoveryDone(const std::vector<servers::DiscoveredServer>& found);

    servers::SetupServerForm& form_;
    SetupServerStepServices services_;
    std::vector<servers::DiscoveredServer> discovered_;
    bool testing_ = false;
    bool discovering_ = false;
    bool filling_ = false;
    struct Progress;
    std::shared_ptr<Progress> progress_;
    QTimer* progressTimer_;
    QWidget* savedBox_ = nullptr;
    servers::QuickConnectCard* quickConnect_ = nullptr;
    QVBoxLayout* savedLines_ = nullptr;
    AppComboBox* type_;
    QLineEdit* name_;
    QLineEdit* host_;
    QLineEdit* port_;
    QCheckBox* ssl_;
    QLineEdit* token_;
    QLineEdit* prefix_;
    QCheckBox* local_;
    QPushButton* discover_;
    ProgressRing* discoverRing_;
    QLabel* discoveryStatus_;
    QVBoxLayout* discoveredRows_;
    QPushButton* test_;
    ProgressRing* testRing_;
    QLabel* verified_;
    QLabel* message_;
    QLabel* keyHelpTitle_;
    QLabel* keyHelpText_;
    QWidget* keyHelp_;
};

}  // namespace vlx
