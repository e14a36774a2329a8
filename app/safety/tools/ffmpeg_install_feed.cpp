#include "app/safety/tools/ffmpeg_install_feed.h"

namespace vlx::tools {

void FfmpegInstallFeed::publish(const FfmpegInstallState& state) {
    // Queued even on this object's own thread, so every listener hears the
    // changes in one order, never one inside another's handling.
    QMetaObject::invokeMethod(
        this,
        [this, state] {
            state_ = state;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

}  // namespace vlx::tools
