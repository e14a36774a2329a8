#pragma once

#include "app/core/guarded_continuation.h"
#include "app/base/result.h"
#include "app/subtitles/sync/apply/subtitle_offset_apply.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace vlx {

// How a queued offset ended: its apply outcome, or none when it was not
// applied because the subtitle changed under it (see SubtitleOffsetLane).
using QueuedOffsetResult = Result<std::optional<SubtitleOffsetOutcome>>;

// One offset waiting for its turn.
struct QueuedOffset {
    QString subtitlePath;
    // The lane's stamp() when the caller looked at the subtitle (when the
    // verdict was read, the run was confirmed, the offset was typed).
    quint64 basedOn = 0;
    // Asked when the turn comes, on the lane's thread: the offset to write
    // now, or none when there is no longer one (the verdict is gone or was
    // measured on another file).
    std::function<std::optional<SubtitleOffsetRequest>()> current;
    // Called on the lane's thread once the apply ended and before the next
    // one starts, so a caller's state (the kept verdicts) is up to date when
    // the next offset asks for its own.
    std::function<void(const QueuedOffsetResult&)> settled;
    // Called on the lane's thread when the turn comes, before `current`.
    std::function<void()> starting;
};

// The one way offsets reach subtitle files: applies run strictly one after
// another, whoever asks (a row's fix, a group shift, apply-all, manual
// alignment). An offset whose subtitle the lane shifted after its caller
// looked at it (its `basedOn`) is not applied: its verdict or typed value
// described the file as it was, and writing it too would shift the file
// twice. Lives on one thread (the UI thread); the blocking apply runs on the
// runner. Work the runner drops (the program closing) ends the lane: nothing
// after it runs.
class SubtitleOffsetLane : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<Result<SubtitleOffsetOutcome>(const SubtitleOffsetRequest&)>;
    SubtitleOffsetLane(BackgroundRunner runner, Apply apply, QObject* parent = nullptr);

    // The point in the lane's history a caller reads subtitle states at.
    quint64 stamp() const { return serial_; }
    // Whether an offset is waiting or being applied.
    bool busy() const { return running_ || !waiting_.empty(); }

    // Queues the offset; the future ends with its result after `settled`.
    QFuture<QueuedOffsetResult> enqueue(QueuedOffset offset);

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    struct Waiting {
        QueuedOffset offset;
        std::shared_ptr<QPromise<QueuedOffsetResult>> promise;
    };
    void startNext();
    void reportBusy();
    void finish(Waiting waiting, const QString& key, const QueuedOffsetResult& result);

    BackgroundRunner runner_;
    Apply apply_;
    std::deque<Waiting> waiting_;
    bool running_ = false;
    bool handingOut_ = false;
    bool reportedBusy_ = false;
    quint64 serial_ = 0;
    QHash<QString, quint64> lastShifted_;  // subtitle path → serial of its last applied shift
};

}  // namespace vlx
