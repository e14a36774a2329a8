#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace vlx {

class DbSession;
class FileEnrichment;
class LibraryDatabase;

// A row the only-missing file-data pass works on: its file is on disk, the
// pass never looked at it, and it lacks a video codec, bit rate, frame rate,
// track list or HDR kind. The pass and the count of pending files both use
// this one condition, so the count never offers files the pass would skip.
inline constexpr char kFileDataPendingSql[] =
    "(is_missing = 0 AND file_data_checked_at IS NULL AND (video_codec IS NULL OR video_codec = '' OR "
    "bitrate_kbps IS NULL OR frame_rate IS NULL OR tracks_json IS NULL OR hdr_format IS NULL OR hdr_format = ''))";

// How complete the media facts of the library are, episodes and films
// together. Every count but `gone` is of rows whose file is on disk.
struct FileDataCounts {
    qint64 present = 0;
    qint64 noCodec = 0;
    qint64 noBitrate = 0;
    qint64 noFrameRate = 0;
    qint64 noTracks = 0;
    qint64 noHdr = 0;
    qint64 pending = 0;  // what "Update missing" would work on
    qint64 gone = 0;     // rows whose file is missing
    // Looked at, and still without codec, bit rate, frame rate and track list.
    qint64 unreadable = 0;

    bool operator==(const FileDataCounts&) const = default;
};

DbResult<FileDataCounts> countFileData(DbSession& session);
QFuture<DbResult<FileDataCounts>> countFileData(LibraryDatabase& database);

// The counts as a screen shows them: loading, failed or loaded. They load on
// the first `load()`, again whenever a file-data pass ends, and quietly (the
// shown counts stay until the new ones arrive) at most twice a second while
// scans, renames or removals change the episode and film rows. Lives on the
// UI thread.
class FileDataCountsState : public QObject {
    Q_OBJECT
public:
    enum class Phase { loading, failed, loaded };

    FileDataCountsState(std::shared_ptr<LibraryDatabase> database, FileEnrichment& enrichment,
                        QObject* parent = nullptr);

    // Counts again; a count already under way is followed by this one.
    void load();
    Phase phase() const { return phase_; }
    // Zero until loaded.
    const FileDataCounts& counts() const { return counts_; }

Q_SIGNALS:
    void changed();

private:
    void followPass();
    void count(bool showLoading);

    std::shared_ptr<LibraryDatabase> database_;
    FileEnrichment& enrichment_;
    Phase phase_ = Phase::loading;
    FileDataCounts counts_;
    bool requested_ = false;
    int generation_ = 0;  // a count's result is taken only while it is the latest
    std::optional<QDateTime> lastFinishedAt_;
    QTimer recount_;
};

}  // namespace vlx
