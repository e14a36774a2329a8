/*
 * Turns a video that the scan found into an episode or film row, and brings the row of a changed
 * video up to date. A new video is first checked against the snapshot of existing rows, then its
 * facts, sidecars and probe are read, and the finished row goes to the scan's buffers, which also
 * get the path of a row of the other kind to remove. A changed video skips the buffers' queue: its
 * new facts are written straight over the stored row. The sidecar and resolution helpers at the
 * end work from names alone and open no file.
 */
#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/subtitle_sidecar_finder.h"
#include "app/core/file_name_split.h"

#include "app/catalog/integrity/integrity_status.h"
#include "app/catalog/integrity/readability_verdict.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/last_folder_value.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/report_columns.h"
#include "app/catalog/scan/scan_context.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/clock.h"
#include "app/core/file_hash.h"
#include "app/core/optional_text.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace vlx {
namespace {

// The facts a probe of the file gives its row (a row record or a companion
// of changed columns), and the readability verdict they hold. Without a
// verdict, or for a file in a folder that the integrity checks leave alone
// (it may still be being written), the stamp is "Unknown" and unchecked, so
// that the readability check looks at the file later.
template <class Row>
void applyProbeAndVerdict(ScanContext& context, const ScannedFile& file, const std::optional<QString>& hash,
                          qint64 size, const QDateTime& now, Row& row) {
    const auto report = context.services.probe.scoreFile(file.canonical, context.stop);
    if (report) {
        applyReportToRow(row, *report);
        row.fileDataCheckedAt = now;
    } else {
        row.fileDataCheckedAt = std::nullopt;
        qWarning().noquote() << QStringLiteral("scanLibraryRoot: FFprobe/quality scoring failed for %1 — %2")
                                    .arg(file.canonical, report.error());
    }
    // The exclusion counts for the verdict alone: a file in an excluded folder still gets the
    // probe's facts written above, but stays unjudged.
    std::optional<StoredReadabilityVerdict> verdict;
    if (!context.integrityExclusion.excludes(file.canonical)) {
        verdict = report ? readabilityVerdictFromReport(&*report, file.canonical, hash, size)
                         : readabilityVerdictFromFailedProbe(report.error(), file.canonical, size);
    }
    // All four stamp columns hang on the one verdict, so an "Unknown" status never stands beside a
    // hash, detail or date from this probe.
    row.integrityStatus = verdict ? verdict->status : QStringLiteral("Unknown");
    row.integrityHash = verdict ? hash : std::nullopt;
    row.integrityDetail = verdict ? verdict->detail : std::nullopt;
    row.integrityCheckedAt = verdict ? std::optional<QDateTime>(now) : std::nullopt;
}

// The sidecar candidates of a file's folder, kept while a worker takes its files.
const SidecarCandidates& sidecarCandidatesOf(const std::shared_ptr<const ListedFolder>& folder) {
    return lastFolderValue(folder, [&] { return SidecarCandidates(folder->entries); });
}

// The facts both kinds of row share, filled the same way.
template <class Row>
Result<void> fillCommonFacts(ScanContext& context, const ScannedFile& file, Row& row,
                                            bool logDateFailure) {
    const LibraryScannerServices& services = context.services;
    const std::optional<FactsAndFingerprint> read = services.fileSystem.factsAndFingerprint(file.canonical, services.clock);
    // Returned before any field is set; the callers pass the error on and queue no row.
    if (!read) return tl::make_unexpected(QStringLiteral("the file's size could not be read"));
    const FileFacts& facts = read->facts;
    const QDateTime now = services.clock.nowUtc();
    row.filePath = file.canonical;
    row.displayPath = file.path;
    row.fileName = file.name;
    row.extension = fileExtension(file.path);
    row.fileSize = facts.size;
    // A read failure is no fingerprint: stored, it would read as a change later.
    row.fileHash = preferredIntegrityHash(read->fingerprint);
    if (const std::optional<ScannedFileIdentity>& identity = facts.identity) {
        row.fileIdentity = identity->identity;
        row.linkCount = identity->linkCount;
        // A file with one link has no sibling rows to correct.
        if (identity->linkCount > 1) {
            // Other paths with this identity may hold an older count, as when a second link to a
            // stored file turns up. Their rows are corrected in the database at once, not through
            // the buffers, and an error here also gives up the new row.
            auto refreshed = services.database->run([identity = *identity](DbSession& session) {
                return refreshSiblingLinkCounts(session, identity.identity, identity.linkCount);
            });
            if (!refreshed) return tl::make_unexpected(refreshed.error().message);
        }
    }
    // The creation time is taken only along with a valid modification time; otherwise both stay
    // unset and the row is still built.
    if (facts.modified.isValid()) {
        row.fileModifiedAt = facts.modified;
        row.fileCreatedAt = facts.created;
    } else if (logDateFailure) {
        qWarning().noquote() << QStringLiteral("stat() failed for %1: no modified time").arg(file.canonical);
    }
    row.addedAt = now;
    row.isMissing = false;
    const std::vector<SubtitleSidecar> sidecars =
        subtitleSidecarsIn(file.folder->path, sidecarCandidatesOf(file.folder), file.name);
    // The list comes sorted with full tracks first, so the front one is forced only when the video
    // has no full track.
    if (!sidecars.empty()) {
        row.hasSubtitle = true;
        row.subtitleLanguage = sidecars.front().language;
        row.subtitlePath = sidecars.front().path;
    }
    // The guess from the name goes in before the probe, so whatever the probe's report writes to
    // the row lands on top of it.
    row.resolution = resolutionFromName(file.name);
    applyProbeAndVerdict(context, file, row.fileHash, facts.size, now, row);
    return {};
}

// Writes what a file that changed on disk is now over the columns of its
// stored row that describe the file, and nothing else, so that its match and
// the user's edits stay.
template <class Table>
Result<bool> refreshRowOf(ScanContext& context, const ScannedFile& file, const FileFacts& facts) {
    const LibraryScannerServices& services = context.services;
    typename Table::Companion row;
    row.fileSize = facts.size;
    // Without a valid time the companion leaves this column out, and the stored date stays.
    if (facts.modified.isValid()) row.fileModifiedAt = facts.modified;
    // The caller hands over facts without a fingerprint, so it is computed here from the file's
    // present content.
    const std::optional<QString> hash = preferredIntegrityHash(computeFileHash(file.canonical, services.clock));
    row.fileHash = hash;
    applyProbeAndVerdict(context, file, hash, facts.size, services.clock.nowUtc(), row);
    // The slow work, hashing and probing, is done by now, so the database is held only for the
    // update. The outcome has three forms: an error, false when the root no longer stands, and
    // true when the update ran.
    auto written = context.buffers.runWhileRootStands([&](DbSession& session) -> DbResult<void> {
        auto changed = updateRows(session, Table::definition(), Table::cells(row), "file_path = ?", {file.canonical});
        if (!changed) return tl::make_unexpected(changed.error());
        return {};
    });
    if (!written) return tl::make_unexpected(written.error().message);
    if (*written) {
        qInfo().noquote() << QStringLiteral("scan: %1 changed on disk; its facts and readability were read again")
                                 .arg(file.canonical);
    }
    return *written;
}

}  // namespace

Result<int> writeFilmRow(ScanContext& context, const ScannedFile& file, const ParsedContext& parsed,
                         bool removeFromMediaItems) {
    // The snapshot gives four cases for a known path. A manual episode row stands and nothing is
    // queued; a film row alone is left as it is; a film row beside a plain episode row only has
    // the episode row queued for removal; a plain episode row alone is replaced by a new film row.
    // The first three end before the file is read, which spares a probe.
    const auto snapshot = context.lookups.existing.constFind(file.canonical);
    const bool known = snapshot != context.lookups.existing.constEnd();
    if ((known && snapshot->hasEpisodeRow && snapshot->episodeIsManual) || context.buffers.isDiscarded()) {
        return 0;
    }
    // The buffers log the reclassification once the old row is gone.
    const QString staleEpisode = known && snapshot->hasEpisodeRow ? file.canonical : QString();
    if (known && snapshot->hasMovieRow) {
        // The second argument names the kind of the stale row: true for an episode, false for a
        // film.
        if (!staleEpisode.isEmpty()) context.buffers.queueStaleRow(staleEpisode, true);
        return 0;
    }
    LibraryMovie film;
    if (auto filled = fillCommonFacts(context, file, film, false); !filled) return tl::make_unexpected(filled.error());
    const QString title = parsed.showName.trimmed();
    if (!title.isEmpty()) film.title = title;
    if (const auto year = parsed.year; year && !year->isEmpty()) film.year = *year;
    // A file without a readable title still gets its row, marked and with a note, so that it shows
    // up in the library and a later scan finds it as known.
    if (title.isEmpty()) {
        film.matchStatus = QStringLiteral("Unidentified");
        film.matchNotes = QStringLiteral("Could not parse movie title from filename");
    }
    // The buffers can refuse the row, and then it must not be counted.
    if (!context.buffers.queueFilm(std::move(film), staleEpisode, removeFromMediaItems)) return 0;
    if (auto flushed = context.buffers.flushPendingRows(false); !flushed) {
        return tl::make_unexpected(flushed.error().message);
    }
    return 1;
}

Result<int> writeEpisodeRow(ScanContext& context, const ScannedFile& file, const ParsedContext& parsed,
                                           bool removeFromMediaItems, const std::optional<QString>& canonicalShowName) {
    // The mirror of writeFilmRow: here a manual film row stands, a plain one is replaced, and an
    // episode row that exists already is kept.
    const auto snapshot = context.lookups.existing.constFind(file.canonical);
    const bool known = snapshot != context.lookups.existing.constEnd();
    if ((known && snapshot->hasMovieRow && snapshot->movieIsManual) || context.buffers.isDiscarded()) {
        return 0;
    }
    const QString staleMovie = known && snapshot->hasMovieRow ? file.canonical : QString();
    if (known && snapshot->hasEpisodeRow) {
        if (!staleMovie.isEmpty()) context.buffers.queueStaleRow(staleMovie, false);
        return 0;
    }
    LibraryEpisode episode;
    // Episodes pass true, so a missing modification time is logged for them and not for films.
    if (auto filled = fillCommonFacts(context, file, episode, true); !filled) {
        return tl::make_unexpected(filled.error());
    }
    // A canonical name that is given wins over the parsed one even when it is empty; the parsed
    // name is used only when none was passed.
    const QString show = canonicalShowName ? *canonicalShowName : parsed.showName.trimmed();
    if (!show.isEmpty()) episode.showName = show;
    if (const auto season = parsed.tv.season) episode.season = *season;
    if (const auto number = parsed.tv.episode) episode.episode = *number;
    episode.episodeTitle = parsed.candidateTitle;
    // All three parts are needed to identify an episode. The show is looked at first: a file that
    // lacks both show and number gets the note about the show, and one with show and season but no
    // number gets the other note.
    if (show.isEmpty() || !episode.season || !episode.episode) {
        episode.matchStatus = QStringLiteral("Unidentified");
        episode.matchNotes = show.isEmpty() ? QStringLiteral("Could not parse show name from filename")
                                            : QStringLiteral("Missing season/episode number");
    }
    if (!context.buffers.queueEpisode(std::move(episode), staleMovie, removeFromMediaItems)) return 0;
    // A flush error is returned in place of the 1, although the row had been queued.
    if (auto flushed = context.buffers.flushPendingRows(false); !flushed) {
        return tl::make_unexpected(flushed.error().message);
    }
    return 1;
}

Result<bool> refreshChangedFile(ScanContext& context, const ScannedFile& file, bool isEpisode,
                                               const FileFacts& facts) {
    // The flag must name the table that holds the row, since the update looks for the path in that
    // table alone.
    return isEpisode ? refreshRowOf<LibraryEpisodes>(context, file, facts)
                     : refreshRowOf<LibraryMovies>(context, file, facts);
}

std::optional<QString> resolutionFromName(const QString& fileName) {
    // The marks are found anywhere in the name and tried from the highest down:
    // "Film.2160p.from.1080p.mkv" gives "4K", while "Film.1080i.mkv" gives nothing.
    const QString lower = fileName.toLower();
    if (lower.contains(QLatin1String("2160p")) || lower.contains(QLatin1String("4k"))) return QStringLiteral("4K");
    if (lower.contains(QLatin1String("1080p"))) return QStringLiteral("1080p");
    if (lower.contains(QLatin1String("720p"))) return QStringLiteral("720p");
    if (lower.contains(QLatin1String("480p"))) return QStringLiteral("480p");
    return std::nullopt;
}

DbResult<int> refreshSiblingLinkCounts(DbSession& session, const QString& identity, qint64 linkCount) {
    // Both tables change together, so an error on the second does not leave episode and film rows
    // of one file with different counts.
    return session.transaction([&]() -> DbResult<int> {
        int changed = 0;
        for (const char* table : {"library_episodes", "library_movies"}) {
            // Only the table name, taken from the fixed list above, is joined into the SQL; the
            // values are bound. The last argument names the changed table and the kind of change.
            auto count =
                session.write(QByteArrayLiteral("UPDATE ") + table + " SET link_count = ? WHERE file_identity = ?",
                              {linkCount, identity}, {{QString::fromLatin1(table), TableChangeKind::Update}});
            if (!count) return tl::make_unexpected(count.error());
            // Two episode rows and one film row of the same identity give 3.
            changed += *count;
        }
        return changed;
    });
}

bool isSubtitleFile(const FsEntry& entry) {
    if (entry.type != FsEntryType::file) return false;
    // Asked of every file the walk lists, so it reads the extension in place.
    // No letter outside ASCII lowers to one of these extensions' letters.
    static constexpr QLatin1StringView subtitleExtensions[] = {QLatin1StringView(".srt"), QLatin1StringView(".ass"),
                                                               QLatin1StringView(".ssa"), QLatin1StringView(".vtt"),
                                                               QLatin1StringView(".smi"), QLatin1StringView(".sub")};
    const QStringView name(entry.name);
    // lastIndexOf gives -1 when there is no separator, so a plain name starts at max(-1, -1) + 1 =
    // 0 and is taken whole; "Subs/a.srt" starts at 5.
    const QStringView lastSegment = name.sliced(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = extensionDotOf(lastSegment);
    if (dot < 0) return false;
    const QStringView extension = lastSegment.sliced(dot);
    // Needed because Qt ignores case by folding, and the long s (U+017F) folds to "s": without
    // this test an extension spelled with it would pass as ".srt".
    if (std::any_of(extension.begin(), extension.end(), [](QChar c) { return c.unicode() > 0x7f; })) return false;
    return std::any_of(std::begin(subtitleExtensions), std::end(subtitleExtensions),
                       [&](QLatin1StringView known) { return extension.compare(known, Qt::CaseInsensitive) == 0; });
}

std::vector<SubtitleSidecar> subtitleSidecarsIn(const ListedFolder& folder, const QString& videoName) {
    // Builds the candidates for this one call. For many videos of one folder, build them once and
    // use the other overload.
    return subtitleSidecarsIn(folder.path, SidecarCandidates(folder.entries), videoName);
}

std::vector<SubtitleSidecar> subtitleSidecarsIn(const QString& folderPath, const SidecarCandidates& candidates,
                                                const QString& videoName) {
    std::vector<SubtitleSidecar> sidecars;
    for (const SidecarMatch& match : candidates.matchesFor(videoName)) {
        std::optional<QString> language;
        // Length alone decides: "EN" becomes "en" and "eng" stays, while "forced" is too long to
        // be taken for a language.
        if (!match.suffixParts.isEmpty() &&
            (match.suffixParts.front().size() == 2 || match.suffixParts.front().size() == 3)) {
            language = match.suffixParts.front().toLower();
        }
        // Every part is searched, the first included, so the parts "en", "forced" give a forced
        // English track and "forced" alone a forced one without language.
        const bool forced = match.suffixParts.contains(QLatin1String("forced"), Qt::CaseInsensitive);
        sidecars.push_back({folderPath + QLatin1Char('/') + match.name, language, forced});
    }
    // A forced track holds only the lines spoken in another language: the
    // full track is the one that says what the video has.
    std::sort(sidecars.begin(), sidecars.end(), [](const SubtitleSidecar& a, const SubtitleSidecar& b) {
        return std::tie(a.forced, a.path) < std::tie(b.forced, b.path);
    });
    return sidecars;
}

}  // namespace vlx
