#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace vlx {
class SettingsStore;
}

namespace vlx::updates {

class UpdateService;
struct UpdateState;

// The notice over the window when an update is downloaded and verified:
// once per version in a run, and again for another version. It points to
// Settings → About, where the update card tells how to install it, and
// offers "Restart now", which asks the service to install.
class ReadyUpdatePrompt : public QObject {
    Q_OBJECT
public:
    ReadyUpdatePrompt(UpdateService& service, QWidget* window);

private:
    void follow(const UpdateState& state);

    UpdateService& service_;
    QPointer<QWidget> window_;
    std::optional<QString> lastPrompted_;
};

// Tells once per skipped version, over `context`, that a version newer than
// this one was skipped. The version is acknowledged in the settings before
// the notice shows, so a program that closes at once never tells it twice.
void showSkipNotice(const UpdateService& service, SettingsStore& settings, QWidget* context);

}  // namespace vlx::updates
