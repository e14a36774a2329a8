#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// The picture beside a film that serves as its poster, chosen from the file
// names of the film's folder (letter case ignored; the name is given as
// listed): "<stem>-poster" with a picture extension, then "poster", "folder",
// "cover", "movie" or "default" with one, then "<stem>" with one, where the
// stem is the film's file name without its extension and the extensions are
// tried in the order ".jpg", ".jpeg", ".png", ".webp".
std::optional<QString> pickLocalPoster(const QString& fileName, const QStringList& names);

// Finds posters that already lie beside the films without one and records
// them as "file://" addresses in the library, so that the film views show them
// without any download. A run looks at up to 1000 films, 250 at a time in
// order of id, and keeps where it stopped in "vlx_local_artwork_sweep_after_id"
// so that a large library is covered over several runs; a finished pass starts
// again from the beginning. Each folder is listed once per run and no picture
// is opened. Blocks on the disk and the database: run it on a worker.
class LocalArtworkSweep {
public:
    static constexpr int kBatchSize = 250;
    static constexpr int kFilmsPerRun = 1000;
    static constexpr const char* kProgressKey = "vlx_local_artwork_sweep_after_id";

    LocalArtworkSweep(LibraryDatabase& database, SettingsStore& settings);

    // The number of films whose poster was set. A failed read or write of the
    // database throws and leaves the progress as it was, so that the next run
    // repeats the same films. A stop request ends the run after the batch
    // under way, keeping the progress made.
    qint64 runLocalArtworkSweep(std::stop_token stop = {});

private:
    LibraryDatabase& database_;
    SettingsStore& settings_;
};

// The body of the "local_artwork_sweep" job, every 6 hours once first-run
// setup is done: one run of the sweep over the database it is given when the
// job runs, reporting no count.
MaintenanceJob::Body localArtworkSweepJobBody(std::function<std::shared_ptr<LibraryDatabase>()> database,
                                              SettingsStore& settings);

}  // namespace vlx
