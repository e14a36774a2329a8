#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <stop_token>

#include <memory>
#include <optional>

namespace vlx {

class FileDataCountsState;
class FileEnrichment;
class LibraryDatabase;

// The program's FFmpeg installer as the dashboard uses it, handed in by the
// tools area; `install` is empty where this build cannot fetch the signed
// tools.
struct FfprobeInstallOutcome {
    bool installed = false;
    std::optional<QString> error;  // the installer's error text
};
// The install's state for the whole program, whoever started it.
struct FfprobeInstallerState {
    bool busy = false;
    QString status;  // "downloading and verifying…", then "installed" after a success
    std::optional<QString> error;
};
struct FfprobeInstaller {
    std::function<bool()> busy;
    // Blocking: installs FFmpeg, handing each progress text ("downloading and
    // verifying…") to `status` on the installing thread.
    std::function<FfprobeInstallOutcome(const std::function<void(const QString& status)>&)> install;
    // The program-wide state, and a way to hear of each change of it on
    // `context`'s thread while `context` lives; both empty where nothing
    // publishes it.
    std::function<FfprobeInstallerState()> state;
    std::function<void(QObject* context, std::function<void()> changed)> follow;
};

// The first item of "Next steps": FFprobe missing, being installed, or files
// waiting for their file data. A missing FFprobe is installed by the program
// when it can fetch the signed tools (`canInstall`); otherwise the user
// installs the system package and checks again. `installing` holds the
// installer's progress text while an install runs.
struct FfprobeNextStep {
    enum class Tone { warning, accent };
    enum class Action { none, checkAgain, install, readPendingFiles };

    QString title;
    QString description;
    Tone tone = Tone::warning;
    QString buttonLabel;
    Action action = Action::checkAgain;

    bool operator==(const FfprobeNextStep&) const = default;
};

// None while the presence check has not answered, and none when FFprobe is
// present and no file waits to be read.
std::optional<FfprobeNextStep> ffprobeNextStep(std::optional<bool> ffprobePresent, qint64 pendingFiles,
                                               bool canInstall = false,
                                               const std::optional<QString>& installing = std::nullopt);

// The notices of an install started from the dashboard, in their order:
// started, then installed (then filled, when the codec backfill updated
// rows) or failed.
struct FfprobeInstallNotice {
    enum class Kind { started, installed, filled, failed };
    Kind kind = Kind::started;
    QString title;
    QString text;  // may be empty

    bool operator==(const FfprobeInstallNotice&) const = default;
};
FfprobeInstallNotice ffprobeInstallStartedNotice();
FfprobeInstallNotice ffprobeInstalledNotice();
FfprobeInstallNotice codecDataFilledNotice(int files);
// Gives none without an error text.
std::optional<FfprobeInstallNotice> ffprobeInstallFailedNotice(const std::optional<QString>& error);

// What the item shows, kept while the dashboard is shown: the answer of the
// presence check and the number of files whose file data was never read.
// `checkPresence` asks the disk again ("Check again"); the pending count
// follows every file-data pass. `changed` fires on every change.
class FfprobeStepState : public QObject {
    Q_OBJECT
public:
    FfprobeStepState(FfmpegLocator locator, std::shared_ptr<LibraryDatabase> database, FileEnrichment* enrichment,
                     QObject* parent = nullptr);

    void checkPresence();
    // Installs FFmpeg with `installer` on `run` (nothing while an install
    // runs anywhere), following its progress. Once installed it fills the
    // codec data of the files already indexed with `backfillCodecData` (when
    // given; a failure is only logged), then looks for FFprobe again.
    void install(const std::function<void(std::function<void(std::stop_token)>)>& run,
                 const FfprobeInstaller& installer, std::function<Result<int>(std::stop_token)> backfillCodecData = {});
    // From now on follows installs started anywhere else in the program: the
    // item shows their progress, and once one has installed FFmpeg the codec
    // data is filled and FFprobe looked for again, as after an install here.
    void followInstaller(const std::function<void(std::function<void(std::stop_token)>)>& run,
                         const FfprobeInstaller& installer,
                         std::function<Result<int>(std::stop_token)> backfillCodecData = {});
    std::optional<bool> ffprobePresent() const { return present_; }
    // 0 while the counts load or when they could not be read.
    qint64 pendingFiles() const;
    bool checking() const { return checking_; }
    // The installer's progress text while an install runs, here or elsewhere.
    const std::optional<QString>& installing() const { return installing_; }
    std::optional<FfprobeNextStep> nextStep(bool canInstall = false) const {
        return ffprobeNextStep(present_, pendingFiles(), canInstall, installing_);
    }

Q_SIGNALS:
    void changed();
    void notice(const FfprobeInstallNotice& notice);
    // After the codec backfill that follows an install, whatever its outcome.
    void codecBackfillEnded();

private:
    void afterInstall(const FfprobeInstallOutcome& outcome,
                      const std::function<void(std::function<void(std::stop_token)>)>& run,
                      std::function<Result<int>(std::stop_token)> backfillCodecData);
    void fillCodecDataAndLookAgain(const std::function<void(std::function<void(std::stop_token)>)>& run,
                                   std::function<Result<int>(std::stop_token)> backfillCodecData);
    void installerChanged(const FfprobeInstallerState& state,
                          const std::function<void(std::function<void(std::stop_token)>)>& run,
                          const std::function<Result<int>(std::stop_token)>& backfillCodecData);

    FfmpegLocator locator_;
    FileDataCountsState* counts_ = nullptr;
    std::optional<bool> present_;
    bool checking_ = false;
    std::optional<QString> installing_;
    bool installingHere_ = false;
    bool followingElsewhere_ = false;
};

}  // namespace vlx
