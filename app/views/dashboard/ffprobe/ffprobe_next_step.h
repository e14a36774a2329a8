#pragma once

#include "app/library/scan/ffmpeg_tools.h"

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

// Whether the probe has an FFprobe to run: the same search the probe makes
// (the "ffmpeg" folder beside the program, then the system package's folder;
// never PATH), so the dashboard never calls FFprobe present when the probe
// would find none. Looks at the disk off the calling thread.
QFuture<bool> checkFfprobePresent(const FfmpegLocator& locator);

// The first item of "Next steps": FFprobe missing, or files waiting for their
// file data. A missing FFprobe is installed by the program when it can fetch
// the signed tools (`canInstall`); otherwise the user installs the system
// package and checks again.
struct FfprobeNextStep {
    enum class Tone { warning, accent };
    enum class Action { checkAgain, install, readPendingFiles };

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
                                               bool canInstall = false);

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
    // Installs FFmpeg with `install` (blocking, on `run`), then looks again.
    void install(const std::function<void(std::function<void(std::stop_token)>)>& run, std::function<bool()> install);
    std::optional<bool> ffprobePresent() const { return present_; }
    // 0 while the counts load or when they could not be read.
    qint64 pendingFiles() const;
    bool checking() const { return checking_; }
    std::optional<FfprobeNextStep> nextStep(bool canInstall = false) const {
        return ffprobeNextStep(present_, pendingFiles(), canInstall);
    }

Q_SIGNALS:
    void changed();

private:
    FfmpegLocator locator_;
    FileDataCountsState* counts_ = nullptr;
    std::optional<bool> present_;
    bool checking_ = false;
};

}  // namespace vlx
