/*
 * Picks the files a trigger runs its pipeline over, either from the library tables or from a walk
 * of a folder on disk. newFilesForTrigger decides between the two: a folder that isLibraryFolder
 * accepts, or no folder at all, is read through readAddedSince, and another folder goes to
 * newFilesOnDisk. Both ways gather Candidate entries and end in chooseNewest, which sorts them by
 * time, drops the paths alreadyRunPaths reports and cuts the list to the limit. Database errors
 * come back as values of kind `failed`, and nothing is kept between calls.
 */
#include "app/automation/triggers/trigger_file_selection.h"

#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/result_row.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/table_helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>

namespace vlx {
namespace {

// Paths on this system keep their letter case: two spellings are two files.
QString comparisonForm(const QString& path) {
    return QDir::cleanPath(path);
}

// The closing slash keeps a prefix test from matching sibling folders: "/media/tv" becomes
// "/media/tv/", which "/media/tv2/a.mkv" does not start with. The root "/" already ends in one and
// stays as it is.
QString folderPrefix(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

struct Candidate {
    // Seconds when read from the library tables, nanoseconds when read from disk. One list is
    // filled from one source only, so the two units are never compared.
    qint64 time = 0;
    QString path;
};

TriggerFilesError failure(const QString& message) {
    return {TriggerFilesError::Kind::failed, message};
}

// The candidates oldest first, without those already run, at most `limit`.
TriggerFiles chooseNewest(LibraryDatabase& database, std::vector<Candidate> candidates,
                          const PipelineTemplateRef& pipeline, int limit) {
    if (candidates.empty()) return QStringList{};
    // Candidates with equal times keep the order they were gathered in, so an episode comes before
    // a movie added in the same second.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.time < b.time; });
    QStringList paths;
    for (const Candidate& candidate : candidates) paths << candidate.path;
    auto ran = alreadyRunPaths(database, pipeline, paths);
    if (!ran) return tl::make_unexpected(failure(ran.error()));
    QStringList chosen;
    for (const QString& path : paths) {
        // The set holds cleaned paths, so the lookup has to clean its path too. With a limit of 2
        // and a, b, c, d in time order, of which a has run, the result is b and c.
        if (ran->contains(comparisonForm(path))) continue;
        chosen << path;
        if (chosen.size() >= limit) break;
    }
    return chosen;
}

// Appends the matching rows of one table to `into`. The limit counts per table, so two tables can
// add up to twice the limit before chooseNewest cuts the list.
DbResult<void> readAddedSince(DbSession& session, const char* table, const QDateTime& since,
                              const std::optional<QString>& folder, int limit, std::vector<Candidate>& into) {
    // A table name cannot be a bound parameter, so it is joined into the text; the callers pass
    // fixed literals and must go on doing so. The path handed out is display_path when the row has
    // one, while the folder test below looks at file_path.
    QByteArray sql = QByteArray("SELECT added_at, COALESCE(display_path, file_path) FROM ") + table +
                     " WHERE is_missing = 0 AND added_at > ?";
    SqlParams params{since.toSecsSinceEpoch()};
    if (folder) {
        const QString prefix = folderPrefix(*folder);
        // A half-open range stands for "starts with the prefix" and, unlike LIKE, gives no special
        // meaning to % or _ in a folder name.
        sql += " AND file_path >= ? AND file_path < ?";
        params.push_back(prefix);
        params.push_back(prefixUpperBound(prefix));
    }
    sql += " ORDER BY added_at ASC LIMIT ?";
    params.push_back(static_cast<qint64>(limit));
    return session.query(sql, params, [&](const ResultRow& row) {
        into.push_back({row.integer(0), row.text(1)});
        return true;
    });
}

DbResult<bool> holdsIndexedFile(DbSession& session, const char* table, const QString& folder) {
    const QString prefix = folderPrefix(folder);
    auto found = session.queryValue(QByteArray("SELECT 1 FROM ") + table + " WHERE file_path >= ? AND file_path < ? LIMIT 1",
                                    {prefix, prefixUpperBound(prefix)});
    if (!found) return tl::make_unexpected(found.error());
    return found->has_value();
}

}  // namespace

Result<QSet<QString>> alreadyRunPaths(LibraryDatabase& database, const PipelineTemplateRef& pipeline,
                                      const QStringList& paths) {
    QStringList forms;
    for (const QString& path : paths) forms << comparisonForm(path);
    // Two spellings such as "/in/a.mkv" and "/in//a.mkv" clean to one form and are asked for once.
    forms.removeDuplicates();
    auto runs = database.run(
        [&](DbSession& session) { return pipelineRunsOfTemplate(session, pipeline.id, pipeline.name, forms); });
    if (!runs) return tl::make_unexpected(runs.error().message);
    // A run found through one of its paths also brings the other, which the caller may not have
    // asked about. Asked for "/lib/a.mkv", a run from "/in/a.mkv" to "/lib/a.mkv" adds only the
    // former.
    const QSet<QString> wanted(forms.begin(), forms.end());
    QSet<QString> ran;
    for (const PipelineRun& run : *runs) {
        for (const QString& path : {run.sourcePath, run.currentPath}) {
            const QString form = comparisonForm(path);
            if (wanted.contains(form)) ran.insert(form);
        }
    }
    return ran;
}

Result<bool> isLibraryFolder(LibraryDatabase& database, const QString& folder) {
    const QString form = comparisonForm(folder);
    auto answer = database.run([&](DbSession& session) -> DbResult<bool> {
        auto roots = selectWhere<LibraryRoots>(session);
        if (!roots) return tl::make_unexpected(roots.error());
        for (const LibraryRoot& root : *roots) {
            // An empty root would turn into the prefix "/" and make every absolute path count as
            // library.
            if (root.path.isEmpty()) continue;
            const QString rootForm = comparisonForm(root.path);
            // Equality is tested apart because the prefix ends in a slash, which the root's own
            // cleaned path lacks.
            if (form == rootForm || form.startsWith(folderPrefix(rootForm))) return true;
        }
        auto episodes = holdsIndexedFile(session, "library_episodes", folder);
        // Returns early on an error as well as on a hit; the movies are asked only after a clean
        // "no" from the episodes.
        if (!episodes || *episodes) return episodes;
        return holdsIndexedFile(session, "library_movies", folder);
    });
    if (!answer) return tl::make_unexpected(answer.error().message);
    return *answer;
}

TriggerFiles newFilesOnDisk(LibraryDatabase& database, const QString& folder, int limit, const QDateTime& since,
                            const PipelineTemplateRef& pipeline) {
    // A folder that is not there, such as an unmounted disk, yields no files rather than an error.
    if (!QFileInfo(folder).isDir()) return QStringList{};
    const qint64 sinceNs = since.toMSecsSinceEpoch() * 1000000LL;
    std::vector<Candidate> candidates;
    int seen = 0;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // Counts each file the walk yields, old or new, before its times are read. File number
        // 20,001 ends the walk with an error, and the candidates found so far are dropped.
        if (++seen > kMaxFilesOnDisk) {
            return tl::make_unexpected(TriggerFilesError{TriggerFilesError::Kind::tooManyFiles,
                                                         QStringLiteral("too many files")});
        }
        struct stat facts {};
        if (::lstat(QFile::encodeName(path).constData(), &facts) != 0 || !S_ISREG(facts.st_mode)) continue;
        const qint64 changed = static_cast<qint64>(facts.st_ctim.tv_sec) * 1000000000LL + facts.st_ctim.tv_nsec;
        const qint64 modified = static_cast<qint64>(facts.st_mtim.tv_sec) * 1000000000LL + facts.st_mtim.tv_nsec;
        // A copy that keeps its old modification time still gets a fresh change time, so the later
        // of the two shows when the file turned up here.
        const qint64 time = std::max(changed, modified);
        if (time <= sinceNs) continue;
        candidates.push_back({time, path});
    }
    return chooseNewest(database, std::move(candidates), pipeline, limit);
}

TriggerFiles newFilesForTrigger(LibraryDatabase& database, const PipelineTrigger& trigger,
                                const PipelineTemplateRef& pipeline, int limit) {
    // A trigger that has never fired counts from its creation, so files older than the trigger are
    // not picked up on its first run.
    const QDateTime since = trigger.lastFiredAt.value_or(trigger.createdAt);
    std::optional<QString> folder;
    if (!trigger.folder.isEmpty()) {
        auto inLibrary = isLibraryFolder(database, trigger.folder);
        if (!inLibrary) return tl::make_unexpected(failure(inLibrary.error()));
        if (!*inLibrary) return newFilesOnDisk(database, trigger.folder, limit, since, pipeline);
        folder = trigger.folder;
    }
    std::vector<Candidate> candidates;
    auto read = database.run([&](DbSession& session) -> DbResult<void> {
        if (auto episodes = readAddedSince(session, "library_episodes", since, folder, limit, candidates); !episodes)
            return episodes;
        return readAddedSince(session, "library_movies", since, folder, limit, candidates);
    });
    if (!read) return tl::make_unexpected(failure(read.error().message));
    return chooseNewest(database, std::move(candidates), pipeline, limit);
}

}  // namespace vlx
