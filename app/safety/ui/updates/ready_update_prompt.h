#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace vlx::updates {

class UpdateService;
struct UpdateState;

// The notice over the window when an update is downloaded and verified:
// once per version in a run, and again for another version. It points to
// Settings → About, where the update card tells how to install it.
class ReadyUpdatePrompt : public QObject {
    Q_OBJECT
public:
    ReadyUpdatePrompt(UpdateService& service, QWidget* window);

private:
    void follow(const UpdateState& state);

    QPointer<QWidget> window_;
    std::optional<QString> lastPrompted_;
};

}  // namespace vlx::updates
