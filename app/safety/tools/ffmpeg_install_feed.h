#pragma once

#include "app/safety/tools/tool_binaries_service.h"

#include <QObject>

namespace vlx::tools {

// The state of the FFmpeg install on demand for the whole program, whoever
// started it. The tool service publishes each change from its installing
// thread; listeners hear of it, in the order published, on the thread this
// object lives on (the UI thread), so a screen follows an install that
// another screen started.
class FfmpegInstallFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Any thread.
    void publish(const FfmpegInstallState& state);
    // This object's thread: the state as the last `changed` told it.
    const FfmpegInstallState& state() const { return state_; }

Q_SIGNALS:
    void changed();

private:
    FfmpegInstallState state_;
};

}  // namespace vlx::tools
