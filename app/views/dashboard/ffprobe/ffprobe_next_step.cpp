/*
 * Decides which FFprobe step the dashboard offers next and runs the work behind it.
 * `ffprobeNextStep` is a pure choice from the current facts, while `FfprobeStepState` gathers
 * those facts and emits `changed` when they move. A successful install, whether started here or
 * seen through the installer's own reports, leads to a codec backfill and then a fresh presence
 * check. The flags `installingHere_` and `followingElsewhere_` keep the two routes apart, so that
 * one install is not handled twice.
 */
#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"

#include "app/catalog/integrity/integrity_schedule.h"
#include "app/catalog/media/file_data_counts.h"
#include "app/core/guarded_continuation.h"

#include <QDebug>

namespace vlx {

std::optional<FfprobeNextStep> ffprobeNextStep(std::optional<bool> ffprobePresent, qint64 pendingFiles, bool canInstall,
                                               const std::optional<QString>& installing) {
    // Nothing is offered until the first presence check has answered, so no install prompt flashes
    // up on a machine that has FFprobe.
    if (!ffprobePresent) return std::nullopt;
    // The order of these cases matters: a running install must be tested before `canInstall`, or
    // the page would offer "Install now" during it. The status is an empty string until the first
    // progress text comes.
    if (!*ffprobePresent && installing) {
        return FfprobeNextStep{QStringLiteral("Installing FFprobe — ") + *installing,
                               QStringLiteral("Verifying and installing the signed FFmpeg package — you can leave "
                                              "this page; it keeps going."),
                               FfprobeNextStep::Tone::warning, QString(), FfprobeNextStep::Action::none};
    }
    if (!*ffprobePresent && canInstall) {
        return FfprobeNextStep{
            QStringLiteral("Install FFprobe for codec analysis"),
            QStringLiteral("FFprobe not found — codec, resolution, and quality analysis is disabled."),
            FfprobeNextStep::Tone::warning, QStringLiteral("Install now"), FfprobeNextStep::Action::install};
    }
    // Without an installer for this system, the user is told to install the package and gets a
    // button to look again.
    if (!*ffprobePresent) {
        return FfprobeNextStep{
            QStringLiteral("Install FFprobe for codec analysis"),
            QStringLiteral("FFprobe not found — codec, resolution, and quality analysis is disabled. Install the "
                           "\"ffmpeg\" package with your system's package manager, then check again."),
            FfprobeNextStep::Tone::warning, QStringLiteral("Check again"), FfprobeNextStep::Action::checkAgain};
    }
    // From here on FFprobe is present, so the one thing left to offer is reading the files still
    // pending.
    if (pendingFiles <= 0) return std::nullopt;
    const QString files = pendingFiles == 1 ? QStringLiteral("file") : QStringLiteral("files");
    return FfprobeNextStep{
        QStringLiteral("Analyze %1 %2 that have not been read yet").arg(pendingFiles).arg(files),
        QStringLiteral("Codec, bitrate, frame rate and tracks are read from the files. Media Quality → File data "
                       "shows progress."),
        FfprobeNextStep::Tone::accent, QStringLiteral("Read them now"), FfprobeNextStep::Action::readPendingFiles};
}

// Without both a database and an enrichment object there are no counts, and `pendingFiles()` stays
// at 0. The counts object is a child of this one, so Qt deletes it along with its parent.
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

// Reports 0 until the counts are loaded, which keeps the "Read them now" step from appearing on
// unfinished figures.
qint64 FfprobeStepState::pendingFiles() const {
    if (counts_ == nullptr || counts_->phase() != FileDataCountsState::Phase::loaded) return 0;
    return counts_->counts().pending;
}

void FfprobeStepState::checkPresence() {
    // One check runs at a time; a call made meanwhile is dropped, and its caller gets the running
    // check's answer through `changed`.
    if (checking_) return;
    checking_ = true;
    Q_EMIT changed();
    continueOnThreadOf(this, isProbeAvailable(locator_), [this](bool present) {
        checking_ = false;
        present_ = present;
        Q_EMIT changed();
    });
}

void FfprobeStepState::install(const std::function<void(std::function<void(std::stop_token)>)>& run,
                               const FfprobeInstaller& installer,
                               std::function<Result<int>(std::stop_token)> backfillCodecData) {
    // `installing_` is also set while an install from another screen is followed, so this refuses
    // a second one in that case too.
    if (installing_ || !run || !installer.install || (installer.busy && installer.busy())) return;
    // Having a value, even an empty one, is what marks an install as running. These members are
    // set before the work is queued, so a second click is already turned away.
    installing_ = QString();
    installingHere_ = true;
    followingElsewhere_ = false;
    Q_EMIT changed();
    Q_EMIT notice(ffprobeInstallStartedNotice());
    const GuardedPost post(this);
    auto work = [install = installer.install, post, this](std::stop_token) {
        // The progress texts come on the installing thread; each is shown
        // while this state, and so the dashboard, is still there.
        const auto status = [post, this](const QString& text) {
            post([this, text] {
                // A progress text may be delivered after `afterInstall` has cleared the status;
                // without this test it would make the install look as if it were running again.
                if (!installing_) return;
                installing_ = text;
                Q_EMIT changed();
            });
        };
        try {
            return install(status);
        } catch (const std::exception& error) {
            // A thrown `std::exception` becomes an ordinary failed outcome, so `afterInstall`
            // still runs and clears the running state.
            return FfprobeInstallOutcome{false, QString::fromUtf8(error.what())};
        }
    };
    continueOnThreadOf(this, resultOnRunner<FfprobeInstallOutcome>(run, std::move(work)),
                       [this, run, backfill = std::move(backfillCodecData)](const FfprobeInstallOutcome& outcome) {
                           afterInstall(outcome, run, backfill);
                       });
}

void FfprobeStepState::afterInstall(const FfprobeInstallOutcome& outcome,
                                    const std::function<void(std::function<void(std::stop_token)>)>& run,
                                    std::function<Result<int>(std::stop_token)> backfillCodecData) {
    // The running state is cleared on success and failure alike, before any notice goes out, so
    // that a listener reacting to the notice already sees the install as ended.
    installing_.reset();
    installingHere_ = false;
    Q_EMIT changed();
    if (!outcome.installed) {
        // A failure that carries no error text ends without a notice.
        if (const std::optional<FfprobeInstallNotice> failed = ffprobeInstallFailedNotice(outcome.error))
            Q_EMIT notice(*failed);
        return;
    }
    Q_EMIT notice(ffprobeInstalledNotice());
    fillCodecDataAndLookAgain(run, std::move(backfillCodecData));
}

void FfprobeStepState::followInstaller(const std::function<void(std::function<void(std::stop_token)>)>& run,
                                       const FfprobeInstaller& installer,
                                       std::function<Result<int>(std::stop_token)> backfillCodecData) {
    if (!installer.state || !installer.follow) return;
    installer.follow(this, [this, read = installer.state, run, backfill = std::move(backfillCodecData)] {
        installerChanged(read(), run, backfill);
    });
    // Reads the state once straight away, because an install already under way may send no report
    // for some time and would not be shown until then. The callback above needs its own copies,
    // since it outlives this call.
    installerChanged(installer.state(), run, backfillCodecData);
}

void FfprobeStepState::installerChanged(const FfprobeInstallerState& state,
                                        const std::function<void(std::function<void(std::stop_token)>)>& run,
                                        const std::function<Result<int>(std::stop_token)>& backfillCodecData) {
    // An install started here is followed through its own progress and outcome.
    if (installingHere_) return;
    if (state.busy) {
        followingElsewhere_ = true;
        // Reports that repeat the same status do not emit `changed`.
        if (installing_ != state.status) {
            installing_ = state.status;
            Q_EMIT changed();
        }
        return;
    }
    // An idle report counts as an ending only if a busy one was seen before it. Otherwise the
    // first read in `followInstaller` would start a backfill each time the installer is idle.
    if (!followingElsewhere_) return;
    // Cleared before the backfill starts, so for the reports busy, idle, idle the second idle
    // returns above and the backfill runs once.
    followingElsewhere_ = false;
    installing_.reset();
    Q_EMIT changed();
    // The screen that started it tells of a failure; a success fills in the
    // files indexed without FFprobe.
    if (!state.error) fillCodecDataAndLookAgain(run, backfillCodecData);
}

void FfprobeStepState::fillCodecDataAndLookAgain(const std::function<void(std::function<void(std::stop_token)>)>& run,
                                                 std::function<Result<int>(std::stop_token)> backfillCodecData) {
    // With nothing to fill in, or nowhere to run it, only the presence check remains.
    if (!backfillCodecData || !run) {
        checkPresence();
        return;
    }
    continueOnThreadOf(
        this,
        resultOnRunner<Result<int>>(
            run, [backfill = std::move(backfillCodecData)](std::stop_token stop) { return backfill(stop); }),
        [this](const Result<int>& filled) {
            // A failed backfill is logged rather than shown, and one that filled 0 files gives no
            // notice. In each case the signal and the presence check below still follow.
            if (!filled) {
                qWarning().noquote() << QStringLiteral("FFprobe post-install backfill failed: ") + filled.error();
            } else if (*filled > 0) {
                Q_EMIT notice(codecDataFilledNotice(*filled));
            }
            Q_EMIT codecBackfillEnded();
            checkPresence();
        });
}

FfprobeInstallNotice ffprobeInstallStartedNotice() {
    return {FfprobeInstallNotice::Kind::started, QStringLiteral("Installing FFprobe…"),
            QStringLiteral("Verifying and installing the signed package. You can leave this page — it keeps going.")};
}

FfprobeInstallNotice ffprobeInstalledNotice() {
    return {FfprobeInstallNotice::Kind::installed, QStringLiteral("FFprobe installed — running codec analysis"),
            QStringLiteral("Backfilling codec and resolution data for existing library items...")};
}

// The suffix depends on the count: 1 gives "1 file", 3 gives "3 files".
FfprobeInstallNotice codecDataFilledNotice(int files) {
    return {FfprobeInstallNotice::Kind::filled,
            QStringLiteral("Codec data populated for %1 file%2")
                .arg(files)
                .arg(files == 1 ? QString() : QStringLiteral("s")),
            QString()};
}

std::optional<FfprobeInstallNotice> ffprobeInstallFailedNotice(const std::optional<QString>& error) {
    if (!error) return std::nullopt;
    return FfprobeInstallNotice{FfprobeInstallNotice::Kind::failed, QStringLiteral("FFprobe install failed"), *error};
}

}  // namespace vlx
