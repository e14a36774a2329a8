#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/backend_guard.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vlx {

// The speech engine's crash-guard notice at the top of the Subtitle Manager:
// "Subtitle generation is paused" after repeated crashes while loading a
// model, or "Hardware acceleration is switched off" while a GPU backend is
// blocked, each with "Try the GPU again". Hidden while there is nothing to
// say. The guard file is read off the UI thread when the banner is made and
// again after a reset. The speech settings pages show the same banner.
class SpeechGuardBanner final : public QWidget {
    Q_OBJECT
public:
    SpeechGuardBanner(QString guardPath, BackgroundRunner runner, QWidget* parent = nullptr);

    const std::optional<EngineNotice>& notice() const { return notice_; }
    // The guard file was read at least once.
    bool loaded() const { return loaded_; }

Q_SIGNALS:
    // "Try the GPU again" has reset the guard and the banner shows its new state.
    void guardReset();

private:
    void reload();
    void present(std::optional<EngineNotice> notice);

    QString guardPath_;
    BackgroundCalls calls_;
    QVBoxLayout* column_;
    std::optional<EngineNotice> notice_;
    bool loaded_ = false;
};

}  // namespace vlx
