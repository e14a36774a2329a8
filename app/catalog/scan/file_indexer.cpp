/*
 * Decides where a scanned file belongs, as a Home media item, an episode or a film, and passes it
 * to the matching writer. The entry point filters out skipped and unindexed names, waits for the
 * lookups, then classifies the file by root kind, camera-like name, stored row, folder names and
 * parsed name, in roughly that order, so that costlier steps run only when cheaper ones leave the
 * matter open. Several workers share the verdict and show name caches under the context's mutex,
 * which is released around slow work such as the online lookup. Results count written rows, and
 * errors travel back to the entry point to be logged there.
 */
#include "app/catalog/scan/file_indexer.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/name_keys.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/scan/episode_or_film.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/home_media_rows.h"
#include "app/catalog/scan/last_folder_value.h"
#include "app/catalog/scan/media_kind_verifier.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"

#include <QDebug>
#include <QRegularExpression>

namespace vlx {
namespace {

// The names of the folders that hold a path ("\\" read as "/").
QStringList folderNamesOf(const QString& path) {
    // The part after the last separator is dropped, so a file's own name is never tested as a
    // folder: "Show/Season 1/a.mkv" yields "Show" and "Season 1". A path without a separator has
    // no folders and yields an empty list.
    QString folder = path;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    if (cut < 0) return {};
    return folder.left(cut).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool anyNameMatches(const QStringList& names, const QRegularExpression& pattern) {
    for (const QString& name : names) {
        if (pattern.match(name).hasMatch()) return true;
    }
    return false;
}

// The pattern is anchored at both ends and the number is optional, so "Season 1", "Seasons 1-3",
// "Disc 2" and plain "Specials" match while "Season 1 Extras" does not. The function-local static
// is built once, even when several workers arrive together.
const QRegularExpression& seasonOrDiscFolderPattern() {
    static const QRegularExpression season(
        QStringLiteral("^(?:seasons?|series|s|specials?|disc|disk|cd|dvd|part|pt|vol(?:ume)?)[\\s._-]*\\d*"
                       "(?:\\s*[-–—to]+\\s*\\d+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return season;
}

}  // namespace

bool isUnchangedSinceIndexed(const ExistingRowSnapshot& snapshot, const FileFacts& facts) {
    return isUnchangedSinceIndexed(snapshot.fileSize, snapshot.fileModifiedAt, facts);
}

// "Lost - E12" becomes "lost". The word boundary after at most three digits leaves "- E1234"
// alone, and a marker in the middle of the text is removed as well. The lowered result is meant
// for comparing, so callers return the series' own name instead.
QString stripEpisodeSuffix(const QString& text) {
    static const QRegularExpression suffix(QStringLiteral("\\s*[-–—]\\s*E\\d{1,3}\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return QString(text).remove(suffix).trimmed().toLower();
}

// All folders are tried before any name is compared, so a series whose folder holds the file wins
// over one that merely has a similar title. Within either pass the first matching entry wins,
// which makes the order of the list matter.
std::optional<QString> findCanonicalShowName(const QString& showName, const QString& path,
                                             const std::vector<IndexedSeriesName>& series) {
    if (series.empty()) return std::nullopt;
    const QString lowerPath = path.toLower();
    for (const IndexedSeriesName& entry : series) {
        // Every path starts with an empty string, so a series without a folder must be passed over
        // or it would claim every file.
        if (!entry.folderPath.isEmpty() && lowerPath.startsWith(entry.folderPath.toLower())) return entry.name;
    }
    const QString stripped = stripEpisodeSuffix(showName);
    // A show name that is nothing but a suffix, such as "- E05", strips to nothing and must not be
    // compared with the series.
    if (stripped.isEmpty()) return std::nullopt;
    for (const IndexedSeriesName& entry : series) {
        const QString name = stripEpisodeSuffix(entry.name);
        if (name.isEmpty()) continue;
        // Equality is tested on the stripped names, similarity on the full ones; the cheaper test
        // comes first and spares the second when it succeeds.
        if (name == stripped || titleSimilarity(entry.name, showName) >= 80) return entry.name;
    }
    return std::nullopt;
}

bool isCameraNamed(const QString& fileName) {
    return cameraNamePattern().match(fileName).hasMatch() && !cameraEpisodeMarkerPattern().match(fileName).hasMatch();
}

bool pathHasSeasonFolder(const QString& path) {
    return anyNameMatches(folderNamesOf(path), seasonOrDiscFolderPattern());
}

bool pathHasFilmFolder(const QString& path) {
    return anyNameMatches(folderNamesOf(path), filmsFolderPattern());
}

// Runs the whole path of one file, from the early filters to the progress report. Files dropped by
// the filters return without a report.
void FileIndexer::indexOneFile(const WalkedFile& walked) {
    if (!context_.services.gate.waitIfPaused(context_.stop) || context_.stopping()) return;
    // The walk leaves skipped folders out; the name may still be skipped.
    if (isScannerSkippedFileName(walked.name) || context_.isExcluded(walked.path)) return;
    const std::optional<IndexedFileKind> kind = indexedFileKind(walked.name);
    // Only the files that are indexed wait for the lookups.
    if (!kind || !context_.lookupRead.await(context_.stop)) return;
    // The walk starts at the canonical root and adds plain names, so its paths
    // are canonical already.
    const ScannedFile file{walked.path, walked.path, walked.name, walked.folder};
    const QString& path = file.path;
    if (context_.lookups.collectDisplayPaths) {
        std::lock_guard lock(context_.mutex);
        context_.displayPaths[file.canonical] = file.path;
    }
    // Stays true when indexing fails, so a file with an error still moves the progress on; only a
    // successful result of false silences it.
    bool report = true;
    try {
        const auto handled = indexMediaFile(file, kind == IndexedFileKind::video);
        if (handled) {
            report = *handled;
        } else {
            qWarning().noquote() << QStringLiteral("scanLibraryRoot: error on %1 — %2").arg(path, handled.error());
        }
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("scanLibraryRoot: error on %1 — %2").arg(path, QString::fromLocal8Bit(error.what()));
    }
    // The number reported is the count of rows written so far, not of files looked at, so it can
    // stay the same from one file to the next.
    if (report && context_.reportProgress) context_.reportProgress(context_.found.load(), path);
}

// Returns early as soon as the file is settled. What is left at the end is a video that is new,
// changed, or whose stored table no longer agrees with its path, and that one is refreshed or
// written.
Result<bool> FileIndexer::indexMediaFile(const ScannedFile& file, bool isVideo) {
    const bool homeRoot = context_.rootKind == RootKind::Home;
    const bool isMediaItem = context_.lookups.mediaItemPaths.contains(file.canonical);
    // Files that are not videos become Home media items under any kind of root; videos do so here
    // only under a Home root. Just the videos ask for the check of existing library rows.
    if (!isVideo || homeRoot) {
        if (isMediaItem) return true;
        const auto written = isVideo ? writeHomeMediaItem(file, kInHomeMediaFolderNote, true)
                                     : writeHomeMediaItem(file, std::nullopt, false);
        if (!written) return tl::make_unexpected(written.error());
        context_.found += *written;
        return true;
    }

    const bool cameraNamed = isCameraNamed(file.name);
    bool removeFromMediaItems = false;
    if (isMediaItem) {
        // Under a TV, film or mixed root, a Home item that is not listed as home-derived is left
        // as it is.
        if (!context_.lookups.homeDerivedPaths.contains(file.canonical) || context_.buffers.isDiscarded()) return false;
        // The item already has its row, so only the description changes and the found count is not
        // raised.
        if (cameraNamed) {
            auto updated = context_.services.database->run([path = file.canonical](DbSession& session) {
                return session.write("UPDATE library_media_items SET description = ? WHERE file_path = ?",
                                     {kCameraNamedNote, path},
                                     {{QStringLiteral("library_media_items"), TableChangeKind::Update}});
            });
            if (!updated) return tl::make_unexpected(updated.error().message);
            return true;
        }
        // The file goes on to be classified as an episode or a film, and the flag is passed to
        // whichever writer runs.
        removeFromMediaItems = true;
    } else if (cameraNamed) {
        const auto written = writeHomeMediaItem(file, kCameraNamedNote, true);
        if (!written) return tl::make_unexpected(written.error());
        context_.found += *written;
        return true;
    }

    // The names read only the folders below the root, taken once a name is
    // read (a known file that did not change needs none). A TV or film root
    // says what its files are before any name does; a mixed one leaves it to
    // what the name says, decided once for every use below.
    std::optional<QString> below;
    // The returned reference points into the optional above, which is filled once and not
    // reassigned, so it stays valid for the rest of the method.
    const auto belowRoot = [&]() -> const QString& {
        if (!below) below = context_.belowRoot(file.path);
        return *below;
    };
    const std::optional<MediaKind> declared = context_.declaredKind();
    std::optional<MediaKind> guessed;
    const auto guessedKind = [&] {
        if (!guessed) guessed = episodeOrFilm(context_.rootKind, file.name, file.path, context_.rootPath);
        return *guessed;
    };
    const auto snapshot = context_.lookups.existing.constFind(file.canonical);
    // A path with rows in both tables counts as unknown: one stored kind cannot be read from it,
    // so it skips the unchanged shortcut and goes through to a writer.
    const bool known = snapshot != context_.lookups.existing.constEnd() && !snapshot->inBothTables;
    // The walk's name is the path's last part.
    const bool sameName = known && snapshot->storedNameIsPathName;
    bool keepStoredKind = false;
    // Set when the path's row was indexed from an older state of the file.
    std::optional<FileFacts> changedFacts;
    if (known) {
        const ExistingRowSnapshot& stored = *snapshot;
        const std::optional<FileFacts> facts = context_.services.fileSystem.fileFacts(file.canonical);
        if (!facts) return tl::make_unexpected(QStringLiteral("the file's size and date could not be read"));
        bool unchanged = isUnchangedSinceIndexed(stored, *facts);
        // Fills in a missing size or date without indexing the file again. With a stored size of
        // 700 and no date, a file of 700 bytes gets its date recorded; one of 900 bytes does not
        // and stays changed. A row without a size is taken as unchanged, there being nothing to
        // compare.
        if (sameName && (!stored.fileSize || !stored.fileModifiedAt) && (unchanged || !stored.fileSize)) {
            std::lock_guard lock(context_.mutex);
            context_.sizesAndDates[file.canonical] = SizeAndDate{stored.isEpisode, facts->modified, facts->size};
            unchanged = true;
        }
        // The folders first: they settle most files without parsing the name.
        const auto pathSaysTv = [&] {
            // Under a mixed root a season folder outweighs a film folder, and the name is
            // consulted only when neither is present.
            if (declared) return guessedKind() == MediaKind::TV;
            const FolderVerdicts folders = folderVerdictsOf(file);
            return folders.season || (!folders.film && guessedKind() == MediaKind::TV);
        }();
        // Both conditions are needed: an unchanged file whose path now points to the other kind
        // must go on, so that its row can move between the tables.
        if (unchanged && pathSaysTv == stored.isEpisode) return true;
        keepStoredKind = sameName && pathSaysTv == stored.isEpisode;
        // A row without a size cannot tell whether the file changed.
        if (!unchanged && stored.fileSize) changedFacts = *facts;
    }

    // Keeping the stored kind implies a known row, so the snapshot may be dereferenced here. The
    // parse below still follows the guessed kind, which can differ from the kept or verified one.
    MediaKind kind = keepStoredKind ? (snapshot->isEpisode ? MediaKind::TV : MediaKind::Movie) : guessedKind();
    const ParsedContext parsed = parseAs(guessedKind(), file.name, belowRoot());
    const QString showName = parsed.showName.trimmed();

    // A film root's files stay films whatever the service says; a TV root's
    // are only looked up as series.
    if (context_.onlineMode && context_.useTvdb && !showName.isEmpty() && !sameName &&
        declared != MediaKind::Movie) {
        // A season and episode read from the name itself, as in "S02E05", settle the file as an
        // episode; an inferred season is too weak for that.
        const bool explicitEpisode = parsed.tv.season && parsed.tv.episode && !parsed.tv.seasonInferred;
        const auto year = parsed.year;
        const bool yearWithoutSeason = year && !year->isEmpty() && !parsed.tv.season;
        const FolderVerdicts folders = folderVerdictsOf(file);
        const bool seasonFolder = folders.season;
        const bool filmFolder = folders.film;
        const bool skipFilm = explicitEpisode || seasonFolder || declared == MediaKind::TV;
        bool skipSeries = false;
        // A year with no season, as in "Title 1995", points to a film, unless a season folder
        // holds the file.
        if (yearWithoutSeason && !seasonFolder) {
            skipSeries = true;
        } else if (filmFolder && !explicitEpisode && !seasonFolder) {
            skipSeries = true;
        }
        kind = verifiedKind(showName, kind, skipFilm, skipSeries);
    }

    std::optional<QString> canonicalShow;
    if (!showName.isEmpty()) {
        // The lookup comes after the kind check, which may have stored the service's name for this
        // show; that name then wins over a match among the indexed series. The lock is released
        // while the series are compared so that other workers can go on. Failed matches are not
        // stored and are tried again for the next file.
        std::unique_lock lock(context_.mutex);
        const auto known = context_.canonicalShowNames.find(showName);
        if (known != context_.canonicalShowNames.end()) {
            canonicalShow = known->second;
        } else {
            lock.unlock();
            canonicalShow = findCanonicalShowName(showName, file.path, context_.lookups.indexedSeries);
            if (canonicalShow) {
                lock.lock();
                context_.canonicalShowNames[showName] = *canonicalShow;
            }
        }
    }

    // The path keeps its row, which the writers leave alone: a file that
    // changed since it was indexed is read into it again.
    if (changedFacts && (kind == MediaKind::TV) == snapshot->isEpisode) {
        // Reached only when the final kind agrees with the stored table; otherwise the file falls
        // through to the writer of the other kind. The row already exists, so the found count
        // stays as it is.
        const auto refreshed = refreshChangedFile(context_, file, snapshot->isEpisode, *changedFacts);
        if (!refreshed) return tl::make_unexpected(refreshed.error());
        return true;
    }
    // The film writer needs a name parsed as a film, so a file first guessed to be an episode and
    // then judged a film is parsed a second time.
    const auto written = kind == MediaKind::TV
                             ? writeEpisodeRow(context_, file, parsed, removeFromMediaItems, canonicalShow)
                             : writeFilmRow(context_, file,
                                            guessedKind() == MediaKind::Movie
                                                ? parsed
                                                : parseAs(MediaKind::Movie, file.name, belowRoot()),
                                            removeFromMediaItems);
    if (!written) return tl::make_unexpected(written.error());
    context_.found += *written;
    return true;
}

FileIndexer::FolderVerdicts FileIndexer::folderVerdictsOf(const ScannedFile& file) {
    // A "\" in the name splits it into folder names of its own.
    if (file.name.contains(QLatin1Char('\\'))) {
        const QString belowRoot = context_.belowRoot(file.path);
        return {pathHasSeasonFolder(belowRoot), pathHasFilmFolder(belowRoot)};
    }
    return lastFolderValue(file.folder, [&] { return verdictsOfFolder(file.folder->path); });
}

// Works up the chain by recursion and stores the result for every folder on the way. With the root
// "/tv", the folder "/tv/Show/Season 1/Extras" inherits the season verdict from its parent
// although "Extras" itself does not match.
FileIndexer::FolderVerdicts FileIndexer::verdictsOfFolder(const QString& folder) {
    {
        // The lock ends with this block, before the recursion below takes it again.
        std::lock_guard lock(context_.mutex);
        const auto known = folderVerdicts_.find(folder);
        if (known != folderVerdicts_.end()) return known->second;
    }
    // A folder's verdicts are its parent's and its own name's, so that each
    // name of the folders' chains is matched once in a scan ("\\" parts as
    // names of their own).
    // The root and the folders it lies in say nothing.
    if (folder.size() <= context_.rootPath.size()) return {};
    const qsizetype cut = std::max(folder.lastIndexOf(QLatin1Char('/')), folder.lastIndexOf(QLatin1Char('\\')));
    FolderVerdicts verdicts = cut > 0 ? verdictsOfFolder(folder.left(cut)) : FolderVerdicts{};
    const QStringView name = QStringView(folder).sliced(cut + 1);
    // A folder path that ends in a separator leaves an empty name and simply takes its parent's
    // verdicts.
    if (!name.isEmpty()) {
        verdicts.season = verdicts.season || seasonOrDiscFolderPattern().match(name).hasMatch();
        verdicts.film = verdicts.film || filmsFolderPattern().match(name).hasMatch();
    }
    std::lock_guard lock(context_.mutex);
    // Another worker may have stored the same folder meanwhile; emplace then keeps the first
    // entry, which holds equal verdicts.
    folderVerdicts_.emplace(folder, verdicts);
    return verdicts;
}

// Asks the verifier about a title and remembers the verdict, so later files of the same show need
// no further question. Without a verifier the guess stands.
MediaKind FileIndexer::verifiedKind(const QString& showName, MediaKind kind, bool skipFilmSearch,
                                    bool skipSeriesSearch) {
    if (!context_.kindVerifier) return kind;
    // Titles differing only in case share a verdict, while the show name cache further down keeps
    // the spelling as given.
    const QString key = showName.toLower();
    {
        std::lock_guard lock(context_.mutex);
        const auto cached = context_.kindVerdicts.find(key);
        if (cached != context_.kindVerdicts.end()) {
            // The cached verdict may come from another file of the same title. If this file's own
            // evidence rules that kind out, the other kind is returned for it alone and the cache
            // stays unchanged: a cached film verdict still gives TV for a file named with
            // "S01E02".
            if (cached->second == MediaKind::Movie && skipFilmSearch) return MediaKind::TV;
            if (cached->second == MediaKind::TV && skipSeriesSearch) return MediaKind::Movie;
            return cached->second;
        }
    }
    // Called without the lock, so a slow answer does not hold up the other workers. Two of them
    // may ask about the same title at once; the later verdict then replaces the earlier.
    const MediaKindAnswer answer = context_.kindVerifier->verifyKind(showName, kind, skipFilmSearch, skipSeriesSearch);
    // Anything but TV is read as a film, as the writers do.
    const MediaKind verdict = answer.kind == MediaKind::TV ? MediaKind::TV : MediaKind::Movie;
    std::lock_guard lock(context_.mutex);
    context_.kindVerdicts[key] = verdict;
    if (answer.canonicalShowName) context_.canonicalShowNames[showName] = *answer.canonicalShowName;
    return verdict;
}

// Yields the number of items written, 1 or 0, which the caller adds to the found count. Zero is
// not an error: it means that a manual row was kept or the write was not taken up.
Result<int> FileIndexer::writeHomeMediaItem(const ScannedFile& file, const std::optional<QString>& note,
                                            bool libraryRowCheck) {
    const auto snapshot = context_.lookups.existing.constFind(file.canonical);
    const bool hasLibraryRows = libraryRowCheck && snapshot != context_.lookups.existing.constEnd();
    // An episode or film row marked manual outranks the automatic choice, so the file keeps its
    // place in the library. The snapshot is read only after the check that it exists.
    if (hasLibraryRows && (snapshot->episodeIsManual || snapshot->movieIsManual)) return 0;
    const std::optional<FileFacts> facts = context_.services.fileSystem.fileFacts(file.canonical);
    if (!facts) return tl::make_unexpected(QStringLiteral("the file's size could not be read"));
    const QDateTime now = context_.services.clock.nowUtc();
    const std::optional<QDateTime> taken =
        homeMediaTakenDate(file.canonical, homeMediaTypeFor(file.canonical), facts->modified);
    LibraryMediaItem item = buildHomeMediaItem({file.canonical, file.path, facts->size, taken}, note, now);
    // Reading the file's facts and date takes time, during which the buffers may have been
    // discarded, so this is checked again before anything is written.
    if (context_.buffers.isDiscarded()) return 0;
    if (hasLibraryRows) {
        // Snapshots are recorded only for videos that move because they lie in a Home folder, not
        // for those moved because of a camera-like name.
        const bool recordSnapshots = note == kInHomeMediaFolderNote;
        auto moved = context_.buffers.runWhileRootStands([&](DbSession& session) -> DbResult<void> {
            auto replaced = replaceLibraryRowsWithHomeItem(session, item, recordSnapshots, now);
            if (!replaced) return tl::make_unexpected(replaced.error());
            return {};
        });
        if (!moved) return tl::make_unexpected(moved.error().message);
        return *moved ? 1 : 0;
    }
    // Without library rows to replace, the item is only queued and a flush is offered; a failing
    // flush is reported as this file's error, even though the item was accepted.
    if (!context_.buffers.queueMediaItem(std::move(item))) return 0;
    if (auto flushed = context_.buffers.flushPendingRows(false); !flushed) {
        return tl::make_unexpected(flushed.error().message);
    }
    return 1;
}

}  // namespace vlx
