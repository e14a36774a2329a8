/*
 * Schedules missing library rows for removal, deletes stale ones, and answers questions around
 * them: where a vanished file may have gone, and which folders an integrity pass leaves out. The
 * scheduling and deleting functions treat episodes before films inside one transaction, stop at
 * the first error and yield the number of changed rows. The move search walks folders into an
 * index, and the two filters beside it judge a single candidate path. IntegrityFolderExclusion
 * prepares its names and root prefixes once in the constructor, and its checks rely on those
 * prefixes being sorted longest first.
 */
#include "app/catalog/scan/maintenance_row_ops.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/db/db_session.h"
#include "app/db/row_writes.h"


#include <algorithm>

namespace vlx {
namespace {

// Marks the rows missing whatever their state was and overwrites a due time that is already set,
// unlike scheduleAllMissingForRemoval. It opens no transaction itself, so the caller must do that
// if all chunks are to stand or fall together.
DbResult<int> scheduleIds(DbSession& session, const char* table, const std::vector<qint64>& ids, const QDateTime& due) {
    int changed = 0;
    auto done = forEachChunk<qint64>(ids, chunkSizeFor(1, 1), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
        SqlParams params{toSqlValue(due)};
        // The due time must come first, because its placeholder stands in SET, ahead of the IN
        // list; three ids make four bound values.
        params.insert(params.end(), chunk.begin(), chunk.end());
        // A table name cannot be a bound parameter, so it is joined into the text; pass fixed
        // literals only, as the callers here do.
        auto count = session.write(QByteArrayLiteral("UPDATE ") + table +
                                       " SET is_missing = 1, removal_due_at = ? WHERE id IN (" +
                                       placeholders(static_cast<int>(chunk.size())) + ')',
                                   params, {{QString::fromLatin1(table), TableChangeKind::Update}});
        if (!count) return tl::make_unexpected(count.error());
        changed += *count;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return changed;
}

// A failure among the episodes returns before any film row is touched. On success the two counts
// are added: 3 episodes and 2 films yield 5.
DbResult<int> deleteEpisodesThenFilms(DbSession& session, const std::vector<qint64>& episodeIds,
                                      const std::vector<qint64>& filmIds) {
    return session.transaction([&]() -> DbResult<int> {
        auto episodes = deleteLibraryEpisodesByIds(session, episodeIds);
        if (!episodes) return tl::make_unexpected(episodes.error());
        auto films = deleteLibraryMoviesByIds(session, filmIds);
        if (!films) return tl::make_unexpected(films.error());
        return *episodes + *films;
    });
}

}  // namespace

DbResult<std::pair<int, int>> markHomeMediaMissingAndBack(DbSession& session, const std::vector<qint64>& missingIds,
                                                          const std::vector<qint64>& backIds) {
    IdsByKind missing;
    IdsByKind back;
    // An empty list adds no group, so applyMissingAndBack never gets a home group without ids from
    // here.
    if (!missingIds.empty()) missing.push_back({LibraryRowKind::home, missingIds});
    if (!backIds.empty()) back.push_back({LibraryRowKind::home, backIds});
    return applyMissingAndBack(session, missing, back);
}

DbResult<int> scheduleAllMissingForRemoval(DbSession& session, const QDateTime& now) {
    const QDateTime due = now.addDays(kRemovalGraceDays);
    return session.transaction([&]() -> DbResult<int> {
        int changed = 0;
        for (const char* table : {"library_episodes", "library_movies"}) {
            // Rows that already have a due time are left out, so repeated runs do not push a
            // removal further away: a row due on the 16th stays due on the 16th.
            auto count = session.write(QByteArrayLiteral("UPDATE ") + table +
                                           " SET removal_due_at = ? WHERE is_missing = 1 AND removal_due_at IS NULL",
                                       {toSqlValue(due)}, {{QString::fromLatin1(table), TableChangeKind::Update}});
            if (!count) return tl::make_unexpected(count.error());
            changed += *count;
        }
        return changed;
    });
}

DbResult<int> scheduleMissingForRemoval(DbSession& session, const std::vector<qint64>& episodeIds,
                                        const std::vector<qint64>& filmIds, const QDateTime& now) {
    const QDateTime due = now.addDays(kRemovalGraceDays);
    return session.transaction([&]() -> DbResult<int> {
        auto episodes = scheduleIds(session, "library_episodes", episodeIds, due);
        if (!episodes) return tl::make_unexpected(episodes.error());
        auto films = scheduleIds(session, "library_movies", filmIds, due);
        if (!films) return tl::make_unexpected(films.error());
        return *episodes + *films;
    });
}

DbResult<int> deleteStaleRows(DbSession& session, const std::vector<qint64>& episodeIds,
                              const std::vector<qint64>& filmIds) {
    return deleteEpisodesThenFilms(session, episodeIds, filmIds);
}

// Whole list elements are compared, not parts of them, so the single label "Library folder, Backup
// folder" does not match and leads to "library".
QString manageFoldersCategory(const QStringList& folderLabels) {
    return folderLabels.contains(QStringLiteral("Backup folder")) ? QStringLiteral("storageBackups")
                                                                   : QStringLiteral("library");
}

MoveCandidateIndex searchMoveCandidates(const ScanFileSystem& fileSystem, const QStringList& folders,
                                        const QSet<qint64>& sizes) {
    // Folders still to be listed wait on this stack, so a deep tree does not deepen the call
    // stack.
    std::vector<QString> stack;
    for (const QString& folder : folders) {
        if (fileSystem.isFolder(folder)) stack.push_back(folder);
    }
    MoveCandidateIndex index;
    while (!stack.empty()) {
        const QString folder = stack.back();
        stack.pop_back();
        const auto entries = fileSystem.listFolder(folder);
        if (!entries) continue;
        for (const FsEntry& entry : *entries) {
            const QString path = folder + QLatin1Char('/') + entry.name;
            if (entry.type == FsEntryType::folder) {
                stack.push_back(path);
                continue;
            }
            // Entries that are neither folder nor file end here, and links are among them as long
            // as the listing reports them as a type of their own.
            if (entry.type != FsEntryType::file || !isSafeVideoPath(path)) continue;
            // Names are keyed in lower case, so "Film.mkv" and "film.MKV" in two folders share one
            // entry: byName keeps the one met last and nameCount becomes 2, which tells a caller
            // that the path is ambiguous.
            index.byName[entry.name.toLower()] = path;
            ++index.nameCount[entry.name.toLower()];
            // File facts are read only when sizes were asked for, which spares one file system
            // query per video in a search by name.
            if (sizes.isEmpty()) continue;
            const auto facts = fileSystem.fileFacts(path);
            if (facts && sizes.contains(facts->size)) index.bySize[facts->size] << path;
        }
    }
    return index;
}

bool qualifiesBesideMissingFile(const QString& candidate, const QString& missingPath) {
    return fileExtension(candidate) == fileExtension(missingPath) && isSafeVideoPath(candidate);
}

// Does not test isSafeVideoPath itself; the paths in bySize have already passed it in
// searchMoveCandidates.
bool qualifiesBySize(const QString& candidate, const QString& missingPath) {
    return fileExtension(candidate).compare(fileExtension(missingPath), Qt::CaseInsensitive) == 0;
}

IntegrityFolderExclusion::IntegrityFolderExclusion(const QString& settingText, const QStringList& libraryRoots)
    : names_{QStringLiteral("incomplete"), QStringLiteral("downloading"), QStringLiteral("temp"),
             QStringLiteral(".partial"), QStringLiteral("tmp")} {
    for (const QString& entry : settingText.split(QLatin1Char(','))) {
        const QString name = trimLower(entry);
        // Blank entries are dropped, so "a,,b" or a comma at the end does not add an empty name to
        // the set.
        if (!name.isEmpty()) names_.insert(name);
    }
    for (const QString& root : libraryRoots) rootPrefixes_ << ensureTrailingSeparator(root);
    // excludesFilesIn stops at the first matching prefix, so a nested root has to come before the
    // root around it.
    std::stable_sort(rootPrefixes_.begin(), rootPrefixes_.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

bool IntegrityFolderExclusion::excludes(const QString& filePath) const {
    // Either separator may end the folder part. Without one, lastIndexOf gives -1 and mid(0) takes
    // the whole text as the file name.
    const qsizetype cut = std::max(filePath.lastIndexOf(QLatin1Char('/')), filePath.lastIndexOf(QLatin1Char('\\')));
    // With the only separator at position 0 the folder part would be empty, so just the file name
    // is judged.
    return excludesName(filePath.mid(cut + 1)) || (cut > 0 && excludesFilesIn(filePath.left(cut)));
}

bool IntegrityFolderExclusion::excludesFilesIn(const QString& folder) const {
    // The added separator lets the root folder itself match its prefix and closes the last folder
    // name, which the loop below tests only on reaching a separator.
    const QString inside = folder + QLatin1Char('/');
    for (const QString& prefix : rootPrefixes_) {
        if (!inside.startsWith(prefix)) continue;
        // Each folder name below the root, between separators of either kind.
        const QStringView below = QStringView(inside).sliced(prefix.size());
        qsizetype start = 0;
        for (qsizetype i = 0; i < below.size(); ++i) {
            if (below[i] != u'/' && below[i] != u'\\') continue;
            // An empty name between two adjacent separators is skipped. With the root "/tmp/lib/"
            // and the folder "/tmp/lib/shows/Temp", the names tested are "shows" and "Temp"; the
            // second matches, while the "tmp" above the root is never looked at.
            if (i > start && excludesName(below.sliced(start, i - start).toString())) return true;
            start = i + 1;
        }
        // The innermost root decides alone: with the roots "/a/" and "/a/tmp/lib/", a folder below
        // the second is not excluded for the "tmp" it shares with the first.
        return false;
    }
    return false;
}

// The whole name must match, so "temp" excludes "Temp" but not "temporary".
bool IntegrityFolderExclusion::excludesName(const QString& name) const {
    return names_.contains(name.toLower());
}

std::optional<QString> payloadFileName(const QString& value) {
    if (value.isEmpty()) return std::nullopt;
    return lastSegmentOfPath(value);
}

}  // namespace vlx
