#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"

#include "app/core/guarded_continuation.h"
#include "app/library/media/file_data_counts.h"
#include "app/library/scan/probe_runner.h"

#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

QFuture<bool> checkFfprobePresent(const FfmpegLocator& locator) {
    return QtConcurrent::run(&probeThreadPool(), [locator] { return locator.ffprobePath().has_value(); });
}

std::optional<FfprobeNextStep> ffprobeNextStep(std::optional<bool> ffprobePresent, qint64 pendingFiles,
                                               bool canInstall) {
    if (!ffprobePresent) return std::nullopt;
    if (!*ffprobePresent && canInstall) {
        return FfprobeNextStep{
            QStringLiteral("Install FFprobe for codec analysis"),
            QStringLiteral("FFprobe not found — codec, resolution, and quality analysis is disabled. Velmora can "
                           "download FFmpeg, check its signature and put it beside the program."),
            FfprobeNextStep::Tone::warning, QStringLiteral("Install FFmpeg"), FfprobeNextStep::Action::install};
    }
    if (!*ffprobePresent) {
        return FfprobeNextStep{
            QStringLiteral("Install FFprobe for codec analysis"),
            QStringLiteral("FFprobe not found — codec, resolution, and quality analysis is disabled. Install the "
                           "\"ffmpeg\" package with your system's package manager, then check again."),
            FfprobeNextStep::Tone::warning, QStringLiteral("Check again"), FfprobeNextStep::Action::checkAgain};
    }
    if (pendingFiles <= 0) return std::nullopt;
    const QString files = pendingFiles == 1 ? QStringLiteral("file") : QStringLiteral("files");
    return FfprobeNextStep{
        QStringLiteral("Analyze %1 %2 that have not been read yet").arg(pendingFiles).arg(files),
        QStringLiteral("Codec, bitrate, frame rate and tracks are read from the files. Media Quality → File data "
                       "shows progress."),
        FfprobeNextStep::Tone::accent, QStringLiteral("Read them now"), FfprobeNextStep::Action::readPendingFiles};
}

FfprobeStepState::FfprobeStepState(FfmpegLocator locator, std::shared_ptr<LibraryDatabase> database,
                                   FileEnrichment* enrichment, QObject* parent)
    : QObject(parent), locator_(std::move(locator)) {
    if (database && enrichment != nullptr) {
        counts_ = new FileDataCountsState(std::move(database), *enrichment, this);
        connect(counts_, &FileDataCountsState::changed, this, &FfprobeStepState::changed);
        counts_->load();
    }
    checkPresence();
}

qint64 FfprobeStepState::pendingFiles() const {
    if (counts_ == nullptr || counts_->phase() != FileDataCountsState::Phase::loaded) return 0;
    return counts_->counts().pending;
}

void FfprobeStepState::checkPresence() {
    if (checking_) return;
    checking_ = true;
    Q_EMIT changed();
    continueOnThreadOf(this, checkFfprobePresent(locator_), [this](bool present) {
        checking_ = false;
        present_ = present;
        Q_EMIT changed();
    });
}

void FfprobeStepState::install(const std::function<void(std::function<void(std::stop_token)>)>& run,
                               std::function<bool()> install) {
    if (checking_ || !run || !install) return;
    checking_ = true;
    Q_EMIT changed();
    continueOnThreadOf(this, resultOnRunner<bool>(run, [install = std::move(install)](std::stop_token) { return install(); }),
                       [this](bool) {
                           checking_ = false;
                           checkPresence();
                       });
}

}  // namespace vlx
