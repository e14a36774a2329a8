#pragma once

#include "app/db/tables/media_items.h"
#include "app/media/metadata_writer/metadata_batches.h"
#include "app/media/metadata_writer/nfo_writer.h"

#include <QFuture>

#include <functional>
#include <stop_token>

#include <memory>
#include <vector>

namespace vlx {

class LibraryDatabase;
class ProcessingCenter;
class RenameProvider;
class SettingsStore;

// Runs work on the application's background threads, which ask it to stop
// and wait for it when the program closes.
using BackgroundWork = std::function<void(std::function<void(std::stop_token)>)>;

// The batches of the "Apply metadata" menu, run off the UI thread one at a
// time each: the templates are read when a batch starts, the embed batch
// shows in the Processing Center and can be stopped.
class MetadataWriterJobs {
public:
    MetadataWriterJobs(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings,
                       ProcessingCenter* registry, BackgroundWork runInBackground);
    ~MetadataWriterJobs();
    MetadataWriterJobs(const MetadataWriterJobs&) = delete;
    MetadataWriterJobs& operator=(const MetadataWriterJobs&) = delete;

    // Empty futures (never started) while a batch of the same kind runs.
    QFuture<EmbedBatchCounts> embed(std::vector<LibraryEpisode> episodes, std::vector<LibraryMovie> films);
    QFuture<NfoBatchCounts> writeNfo(std::vector<LibraryEpisode> episodes, std::vector<LibraryMovie> films);
    bool embedRunning() const;
    // Stops the embed batch under way: the file being rewritten stays as it was.
    void stopEmbed();

private:
    struct State;
    std::shared_ptr<State> state_;
    const SettingsStore& settings_;
    BackgroundWork runInBackground_;
};

// What the batch rename asks of the writer for a file it renamed: tags from
// the library row of the new name (else the Switching Yard's facts) and the
// templates, and the NFO file beside it with the item's episode range and plot.
void embedRenamedFile(LibraryDatabase& database, const SettingsStore& settings, const QString& path,
                      const MediaItem& item);
Result<NfoWriteOutcome> writeRenamedEpisodeNfo(LibraryDatabase& database, const QString& videoPath,
                                               const MediaItem& item, const QString& showName);
Result<NfoWriteOutcome> writeRenamedMovieNfo(LibraryDatabase& database, const QString& videoPath,
                                             const MediaItem& item, const QString& title,
                                             const std::optional<QString>& year);

// Lets the batch rename tag and write NFO files for the files it renamed, by
// the same writer.
void fillRenameMetadataHooks(RenameProvider& rename, std::function<std::shared_ptr<LibraryDatabase>()> database,
                             const SettingsStore& settings);
void clearRenameMetadataHooks(RenameProvider& rename);

}  // namespace vlx
