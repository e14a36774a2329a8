/*
 * Looks for picture files beside films that have no poster and records their addresses in the
 * library. The sweep goes through the films in batches by ascending id, lists each folder once per
 * run, and lets `pickLocalPoster` choose among the names. The last id reached is kept in the
 * settings, so the next run goes on from there, and it returns to 0 once the end of the table is
 * reached. Database errors leave as exceptions.
 */
#include "app/identify/metadata/local_artwork_sweep.h"

#include "app/core/file_name_split.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <stdexcept>
#include <vector>

namespace vlx {
namespace {

// The order is the order of preference within one base name: "poster.jpg" is taken before
// "poster.png".
const QStringList& pictureExtensions() {
    static const QStringList extensions{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
                                        QStringLiteral(".webp")};
    return extensions;
}

struct Film {
    qint64 id = 0;
    QString filePath;
};

struct FoundPoster {
    qint64 id = 0;
    QString address;
};

// Turns a database error into an exception, so the sweep can return a plain count.
[[noreturn]] void fail(const DbError& error) {
    throw std::runtime_error(error.message.toStdString());
}

// Pages by id, not by offset: films that got a poster drop out of the selection, and an offset
// would then skip films not yet examined. The ascending order is what lets the caller take the
// last row's id as its new position.
std::vector<Film> filmsWithoutPosterAfter(LibraryDatabase& database, qint64 afterId) {
    auto films = database.run([afterId](DbSession& session) -> DbResult<std::vector<Film>> {
        std::vector<Film> batch;
        auto read = session.query(
            QByteArrayLiteral("SELECT id, file_path FROM library_movies WHERE id > ? AND is_missing = 0 AND "
                              "(poster_url IS NULL OR poster_url = '') ORDER BY id LIMIT ?"),
            {afterId, qint64{LocalArtworkSweep::kBatchSize}}, [&](const ResultRow& row) {
                batch.push_back({row.integer(0), row.text(1)});
                return true;
            });
        if (!read) return tl::make_unexpected(read.error());
        return batch;
    });
    if (!films) fail(films.error());
    return std::move(*films);
}

// Films whose poster was set by something else since they were read keep it.
qint64 recordPosters(LibraryDatabase& database, const std::vector<FoundPoster>& found) {
    auto written = database.run([&found](DbSession& session) {
        return session.transaction([&]() -> DbResult<qint64> {
            qint64 changed = 0;
            for (const FoundPoster& poster : found) {
                // The condition on the empty poster is repeated here because the films were read
                // in an earlier database call. A film that has a poster by now adds nothing to the
                // count.
                auto count = session.write(
                    QByteArrayLiteral("UPDATE library_movies SET poster_url = ? WHERE id = ? AND "
                                      "(poster_url IS NULL OR poster_url = '')"),
                    {poster.address, poster.id}, {{QStringLiteral("library_movies"), TableChangeKind::Update}});
                if (!count) return tl::make_unexpected(count.error());
                changed += *count;
            }
            return changed;
        });
    });
    if (!written) fail(written.error());
    return *written;
}

}  // namespace

// Compares without regard to case but returns the name as it is written in the folder, which
// matters on a file system that heeds case.
std::optional<QString> pickLocalPoster(const QString& fileName, const QStringList& names) {
    const QString stem = fileStemOf(fileName).toLower();
    QHash<QString, QString> byLowerName;
    // Of names that differ only in case, the last one in the list stays.
    for (const QString& name : names) byLowerName.insert(name.toLower(), name);

    QStringList wanted;
    // The list runs from most to least preferred. For the stem "alien", "alien-poster.webp" beats
    // "folder.jpg", and "folder.jpg" beats "alien.jpg". All extensions of one base name come
    // before the next name, so "poster.webp" beats "folder.jpg".
    for (const QString& extension : pictureExtensions()) wanted << stem + QStringLiteral("-poster") + extension;
    for (const char* generic : {"poster", "folder", "cover", "movie", "default"}) {
        for (const QString& extension : pictureExtensions()) wanted << QString::fromLatin1(generic) + extension;
    }
    for (const QString& extension : pictureExtensions()) wanted << stem + extension;
    for (const QString& name : wanted) {
        const auto found = byLowerName.constFind(name);
        if (found != byLowerName.constEnd()) return *found;
    }
    return std::nullopt;
}

LocalArtworkSweep::LocalArtworkSweep(LibraryDatabase& database, SettingsStore& settings)
    : database_(database), settings_(settings) {}

qint64 LocalArtworkSweep::runLocalArtworkSweep(std::stop_token stop) {
    const QString progressKey = QString::fromLatin1(kProgressKey);
    // Without stored progress the sweep starts at 0, before the first positive id.
    qint64 lastId = settings_.getInt(progressKey).value_or(0);
    qint64 examined = 0;
    qint64 adopted = 0;
    bool finished = false;
    QHash<QString, QStringList> folderNames;
    // Both limits are checked between batches only, so a batch once begun is completed and the
    // last one may go past `kFilmsPerRun`.
    while (examined < kFilmsPerRun && !stop.stop_requested()) {
        const std::vector<Film> batch = filmsWithoutPosterAfter(database_, lastId);
        if (batch.empty()) {
            finished = true;
            break;
        }
        // Moves on even for films without a picture; otherwise the same batch would be read again.
        lastId = batch.back().id;
        std::vector<FoundPoster> found;
        for (const Film& film : batch) {
            // Such a film still counts as examined, because the whole batch is added below.
            if (film.filePath.isEmpty()) continue;
            const QFileInfo video(film.filePath);
            const QString folder = video.path();
            auto names = folderNames.constFind(folder);
            // A folder that cannot be listed reads as empty, once per run.
            if (names == folderNames.constEnd())
                names = folderNames.insert(folder, QDir(folder).entryList(QDir::Files, QDir::NoSort));
            if (names->isEmpty()) continue;
            if (const auto picture = pickLocalPoster(video.fileName(), *names))
                found.push_back({film.id, QStringLiteral("file://") + QDir(folder).filePath(*picture)});
        }
        if (!found.empty()) adopted += recordPosters(database_, found);
        examined += static_cast<qint64>(batch.size());
        // A short batch means that no films follow. When the last batch is exactly full, the next
        // query comes back empty and ends the sweep above.
        if (batch.size() < static_cast<std::size_t>(kBatchSize)) {
            finished = true;
            break;
        }
    }
    // Reached after a stop as well, so finished batches are not repeated. An exception skips it:
    // the next run then starts from the older position, and films that already got a poster are
    // left out by the query.
    settings_.setInt(progressKey, finished ? 0 : lastId);
    if (adopted > 0)
        qInfo().noquote() << QStringLiteral("[LocalArtworkSweep] adopted %1 local movie poster(s)").arg(adopted);
    return adopted;
}

MaintenanceJob::Body localArtworkSweepJobBody(std::function<std::shared_ptr<LibraryDatabase>()> database,
                                              SettingsStore& settings) {
    // The database is asked for at each run, not when the job is set up, and the shared pointer
    // keeps it alive during the sweep. The settings are held by reference and must outlive the
    // body.
    return [database = std::move(database), &settings](std::stop_token stop) -> std::optional<qint64> {
        const std::shared_ptr<LibraryDatabase> library = database();
        if (!library) throw std::runtime_error("The library database is not open.");
        LocalArtworkSweep(*library, settings).runLocalArtworkSweep(stop);
        return std::nullopt;
    };
}

}  // namespace vlx
