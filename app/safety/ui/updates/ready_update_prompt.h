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
// offers "Restart now", which asks the service to install. Made at
// start, it also tells once per skipped version that a newer version was
// skipped (acknowledged in the settings before it shows).
class ReadyUpdatePrompt : public QObject {
    Q_OBJECT
public:
    ReadyUpdatePrompt(UpdateService& service, SettingsStore& settings, QWidget* window);

private:
    void follow(const UpdateState& state);

    UpdateService& service_;
    QPointer<QWidget> window_;
    std::optional<QString> lastPrompted_;
};

}  // namespace vlx::updates
