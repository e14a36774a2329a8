// The checks of a generated tree after a run, killed or not: the kill tests'
// oracle.
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/trash/trash_service.h"
#include "app/yard/review_dismissal_store.h"
#include "tests/support/rename_tree_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <limits>

namespace vlx::test {

namespace {

// Turns the absolute paths in the database into the form of the TreeContents keys, which
// readTreeContents also builds relative to the root. The conversion works on the text alone, so a
// path outside the root gives a "../" form rather than an error.
QString treeRelative(const QString& root, const QString& path) {
    return QDir(root).relativeFilePath(path);
}

// Both tests are needed: a user's own file that happens to end in the suffix outside a trash
// folder still counts as content that must not be lost.
bool isTrashSidecar(const QString& path) {
    return path.endsWith(kTrashSidecarSuffix) && isInTrashFolder(path);
}

// The contents without the trash's own ".meta.json" files, which a trash
// move adds and its undo takes away.
TreeContents userFiles(const TreeContents& contents) {
    TreeContents files;
    for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
        if (!isTrashSidecar(it.key())) files.insert(it.key(), it.value());
    }
    return files;
}

// Looks at hidden files too, since the ".vlx-partial-" names start with a dot and a plain listing
// would pass over them.
void checkNoTemporaryNames(const QString& root, QStringList& problems) {
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        const bool partial = name.startsWith(QLatin1String(".vlx-partial-"));
        // Needs both parts, so "a.vlxcase1.tmp" is reported while a user's "notes.tmp" is not.
        const bool caseStep = name.contains(QLatin1String(".vlxcase")) && name.endsWith(QLatin1String(".tmp"));
        if (partial || caseStep) problems << QStringLiteral("A temporary file is left: ") + it.filePath();
    }
}

// A trashed file without its sidecar has lost where it came from.
void checkTrashSidecars(const QString& root, const TreeContents& now, QStringList& problems) {
    // Works in both directions, so `now` must be the unfiltered contents: after userFiles() no
    // sidecar would be left to match with its file.
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!isInTrashFolder(it.key())) continue;
        if (isTrashSidecar(it.key())) {
            // Cutting the suffix gives the file the sidecar describes: with ".meta.json",
            // "Heat.mkv.meta.json" leads to "Heat.mkv".
            const QString file = it.key().chopped(kTrashSidecarSuffix.size());
            if (!now.contains(file)) problems << QStringLiteral("A trash sidecar has no file: ") + it.key();
        } else if (!QFileInfo::exists(root + QLatin1Char('/') + it.key() + kTrashSidecarSuffix)) {
            problems << QStringLiteral("A trashed file has no %1: %2").arg(kTrashSidecarSuffix, it.key());
        }
    }
}

// Compares the contents alone, whatever the names. The hashes are sorted lists and not sets, so
// losing one of two identical files still shows as a difference. Whether each content is at the
// right name is left to checkEntryChains.
void checkSameContents(const TreeContents& now, const TreeContents& before, QStringList& problems) {
    QList<QByteArray> nowHashes = now.values();
    QList<QByteArray> beforeHashes = before.values();
    std::sort(nowHashes.begin(), nowHashes.end());
    std::sort(beforeHashes.begin(), beforeHashes.end());
    if (nowHashes != beforeHashes) {
        problems << QStringLiteral("The tree holds %1 files, other contents than the %2 it started with")
                        .arg(nowHashes.size())
                        .arg(beforeHashes.size());
    }
}

// Entries already undone are left out, since they no longer explain where a file is. The ascending
// ids matter: checkEntryChains walks the list backwards to meet the newest entry first. A failed
// read adds a problem and gives an empty list, so the other checks still run.
std::vector<TrackRecordEntry> unrevertedEntries(LibraryDatabase& database, QStringList& problems) {
    auto rows = database.run([](DbSession& session) {
        return selectWhere<TrackRecordEntries>(session, "WHERE \"reverted_at\" IS NULL ORDER BY \"id\" ASC");
    });
    if (!rows) {
        problems << QStringLiteral("The Track Record could not be read: ") + rows.error().message;
        return {};
    }
    return std::move(*rows);
}

// Follows each file from where it is back through the entries that name it,
// newest first, each entry older than the last; where that ends must be a
// place that held its content. Every entry must be used by one file.
void checkEntryChains(const QString& root, const std::vector<TrackRecordEntry>& entries, const TreeContents& now,
                      const TreeContents& before, QStringList& problems) {
    std::vector<bool> used(entries.size(), false);
    QMap<QByteArray, QStringList> origins;
    QMap<QByteArray, QStringList> holders;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        QString at = it.key();
        // The bound starts at the largest id, so the first search accepts any entry. It then falls
        // with each step back. Take entry 1 as E02 -> E03 and entry 2 as E01 -> E02: the file now
        // at E03 follows entry 1 back to E02 and stops there. Without the bound it would go on
        // through entry 2, which is newer, and end wrongly at E01.
        qint64 newerThan = std::numeric_limits<qint64>::max();
        for (;;) {
            // The list's size stands for "nothing found", as no index can equal it. The search
            // counts down from the end, so the first match is the newest one.
            std::size_t found = entries.size();
            for (std::size_t i = entries.size(); i-- > 0;) {
                if (!used[i] && entries[i].id < newerThan && treeRelative(root, entries[i].targetPath) == at) {
                    found = i;
                    break;
                }
            }
            if (found == entries.size()) break;
            // A used entry is closed to other files, as one entry records one file's move. Since
            // each pass uses up an entry and lowers the bound, the walk ends even where entries
            // lead in a circle, such as A -> B and B -> A.
            used[found] = true;
            newerThan = entries[found].id;
            at = treeRelative(root, entries[found].sourcePath);
        }
        // Both lists are filled together under the content's hash, so index i in one and index i
        // in the other speak of the same file. The messages below depend on that.
        origins[it.value()] << at;
        holders[it.value()] << it.key();
    }
    for (auto it = origins.begin(); it != origins.end(); ++it) {
        QStringList had;
        for (auto was = before.cbegin(); was != before.cend(); ++was) {
            if (was.value() == it.key()) had << was.key();
        }
        // Sorts a copy: sorting it.value() itself would break its pairing with `holders`. The
        // comparison is by content because identical files can trade places without harm, and a
        // hard link gives two names with one hash.
        QStringList from = it.value();
        std::sort(from.begin(), from.end());
        if (from == had) continue;
        const QStringList& files = holders[it.key()];
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString& origin = it.value().at(i);
            if (had.contains(origin)) continue;
            // The walk ended where it began, so no entry accounts for the file being here.
            // Otherwise entries were followed, but to a place that did not hold this content. For
            // content that was not in the tree before, `had` is empty and so is the list of places
            // in the message.
            if (origin == files.at(i)) {
                problems << QStringLiteral("%1 holds what was at %2, with no Track Record entry for the move")
                                .arg(files.at(i), had.join(QStringLiteral(", ")));
            } else {
                problems << QStringLiteral("The Track Record leads %1 back to %2, which held another file")
                                .arg(files.at(i), origin);
            }
        }
    }
    // An entry nobody used claims a move whose result is not on disk, for example one recorded
    // although the file never left its source.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (used[i]) continue;
        problems << QStringLiteral("The entry %1 (%2 -> %3) moved no file")
                        .arg(entries[i].id)
                        .arg(treeRelative(root, entries[i].sourcePath), treeRelative(root, entries[i].targetPath));
    }
    // A null batch id and an empty one count alike. Other change types may go without a batch.
    for (const TrackRecordEntry& entry : entries) {
        const bool batched = entry.changeType == QLatin1String("rename") || entry.changeType == QLatin1String("move");
        if (batched && entry.batchId.value_or(QString()).isEmpty()) {
            problems << QStringLiteral("The entry for %1 has no batch").arg(entry.targetPath);
        }
    }
}

// A file that was renamed must have lost its row, and each row that remains must name a file that
// exists. `entries` holds unreverted entries only, so a rename that was undone may have its row
// back.
void checkYardRows(LibraryDatabase& database, const std::vector<TrackRecordEntry>& entries, QStringList& problems) {
    auto rows = database.run([](DbSession& session) { return selectWhere<MediaItems>(session); });
    if (!rows) {
        problems << QStringLiteral("The Switching Yard could not be read: ") + rows.error().message;
        return;
    }
    QSet<QString> renamedSources;
    for (const TrackRecordEntry& entry : entries) {
        // Both sides go through cleanPath, so a doubled slash or a "." in one of the stored paths
        // cannot hide a match.
        if (entry.changeType == QLatin1String("rename")) renamedSources.insert(QDir::cleanPath(entry.sourcePath));
    }
    for (const MediaItem& item : *rows) {
        const QString path = QDir::cleanPath(item.originalPath);
        if (renamedSources.contains(path)) {
            // Tested before existence, so a leftover row of a renamed file gets this message and
            // not a second one about a missing file.
            problems << QStringLiteral("The Yard still lists the renamed file ") + path;
        } else if (!QFileInfo::exists(path)) {
            problems << QStringLiteral("The Yard lists a missing file: ") + path;
        }
    }
}

// A row must name its own file, by content: a row left on another file's
// name sends the library's metadata to the wrong film.
template <class Table>
void checkLibraryRows(LibraryDatabase& database, const char* what, const RenameTree& tree, const TreeContents& now,
                      const TreeContents& before, QStringList& problems) {
    auto rows = database.run([](DbSession& session) { return selectWhere<Table>(session); });
    const QString kind = QLatin1String(what);
    if (!rows) {
        problems << QStringLiteral("The %1 rows could not be read").arg(kind);
        return;
    }
    for (const auto& row : *rows) {
        // Must be the same key that the tree's writer stored, such as "film:7", so `what` has to
        // match the writer's word for the table. The generator stores no "media" rows, so a row of
        // that kind is held to naming an existing file and nothing more.
        const QString key = QStringLiteral("%1:%2").arg(kind).arg(row.id);
        const QString at = treeRelative(tree.root, row.filePath);
        const bool there = QFileInfo::exists(row.filePath);
        const auto generated = tree.libraryRows.constFind(key);
        // The row was stale from the start: its generated path had no file. It passes while it
        // names nothing. Once a rename has given a file that very name, a row still holding it
        // would describe the wrong video.
        if (generated != tree.libraryRows.cend() && !before.contains(*generated)) {
            if (there) problems << QStringLiteral("A stale library %1 row now names %2").arg(kind, at);
            continue;
        }
        if (!there) {
            problems << QStringLiteral("A library %1 row names a missing file: %2").arg(kind, row.filePath);
        } else if (generated != tree.libraryRows.cend() && now.value(at) != before.value(*generated)) {
            problems << QStringLiteral("A library %1 row names %2, not the file it named at %3")
                            .arg(kind, at, *generated);
        }
    }
}

// Any open step is a problem, so after a killed run this belongs behind whatever settles the steps
// the run left.
void checkNoOpenJournalSteps(LibraryDatabase& database, QStringList& problems) {
    auto open = database.run([](DbSession& session) { return openFileOps(session); });
    if (!open) {
        problems << QStringLiteral("The journal could not be read: ") + open.error().message;
        return;
    }
    for (const FileOpJournalEntry& step : *open) {
        problems << QStringLiteral("A journal step is still open: %1 %2 -> %3")
                        .arg(step.op, step.sourcePath, step.targetPath);
    }
}

// The path comes from the store itself, so the check reads the file the store uses. No file is
// fine; a file cut short by a kill does not parse and is reported.
void checkDismissalsParse(const QString& dismissalsFolder, QStringList& problems) {
    QFile file(ReviewDismissalStore(dismissalsFolder).filePath());
    if (!file.exists()) return;
    QJsonParseError error;
    if (!file.open(QIODevice::ReadOnly) || QJsonDocument::fromJson(file.readAll(), &error).isNull()) {
        problems << QStringLiteral("The review decisions do not parse: ") + error.errorString();
    }
}

// `from`'s generated content is at `to`.
void checkAt(const RenameTree& tree, const TreeContents& now, const TreeContents& before, const QString& from,
             const QString& to, QStringList& problems) {
    // A path absent from `now` gives an empty value, which equals no real hash, so a missing file
    // is reported just as a wrong one is.
    const QString where = treeRelative(tree.root, to);
    if (now.value(where) != before.value(treeRelative(tree.root, from))) {
        problems << QStringLiteral("%1 is not at %2").arg(treeRelative(tree.root, from), where);
    }
}

}  // namespace

// Gives an empty list for a tree in order, and runs all its checks even after one has failed.
// `before` must have been read before the run and hold no trash sidecars, since it is compared
// with contents that have them filtered out.
QStringList renameTreeProblems(LibraryDatabase& database, const RenameTree& tree, const TreeContents& before,
                               const QString& dismissalsFolder) {
    QStringList problems;
    checkNoTemporaryNames(tree.root, problems);
    const TreeContents withSidecars = readTreeContents(tree.root);
    // Comes before userFiles() takes the sidecars away.
    checkTrashSidecars(tree.root, withSidecars, problems);
    const TreeContents now = userFiles(withSidecars);
    checkSameContents(now, before, problems);
    const std::vector<TrackRecordEntry> entries = unrevertedEntries(database, problems);
    checkEntryChains(tree.root, entries, now, before, problems);
    checkYardRows(database, entries, problems);
    checkLibraryRows<LibraryEpisodes>(database, "episode", tree, now, before, problems);
    checkLibraryRows<LibraryMovies>(database, "film", tree, now, before, problems);
    checkLibraryRows<LibraryMediaItems>(database, "media", tree, now, before, problems);
    checkNoOpenJournalSteps(database, problems);
    checkDismissalsParse(dismissalsFolder, problems);
    return problems;
}

// Undoes whatever is still unreverted, then demands each name and content as in `before`, which is
// stricter than renameTreeProblems alone.
QStringList undoneTreeProblems(const std::shared_ptr<LibraryDatabase>& database, const RenameTree& tree,
                               const TreeContents& before, const QString& dismissalsFolder) {
    QStringList problems;
    QList<qint64> ids;
    for (const TrackRecordEntry& entry : unrevertedEntries(*database, problems)) ids << entry.id;
    QFuture<TrackRecordUndoResult> undo = undoTrackRecordEntries(database, nullptr, ids);
    undo.waitForFinished();
    // Any message from the undo counts as a failure, even when the files ended up right.
    for (const QString& message : undo.result().messages) problems << QStringLiteral("Undo: ") + message;

    const TreeContents now = userFiles(readTreeContents(tree.root));
    // This pass finds new names and swapped contents; the one over `before` finds names that are
    // gone. Neither would notice what the other does.
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!before.contains(it.key())) {
            problems << QStringLiteral("After undo a file is at a new name: ") + it.key();
        } else if (before.value(it.key()) != it.value()) {
            problems << QStringLiteral("After undo %1 holds another file's content").arg(it.key());
        }
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!now.contains(it.key())) problems << QStringLiteral("After undo %1 is missing").arg(it.key());
    }
    // Entries that were undone no longer count here, so a file not back in its place has nothing
    // to explain it. The Yard, library and journal are checked again as well.
    problems << renameTreeProblems(*database, tree, before, dismissalsFolder);
    return problems;
}

// Says what a completed run should have done, where renameTreeProblems also accepts a run that
// stopped halfway. Items that conflict or are not ready have their source as target, so the same
// checkAt call proves they stayed.
QStringList unfinishedRenames(LibraryDatabase& database, const RenameTree& tree, const TreeContents& before) {
    QStringList problems;
    const TreeContents now = readTreeContents(tree.root);
    for (const RenameTreeItem& item : tree.items) {
        checkAt(tree, now, before, item.source, item.target, problems);
        for (const auto& [from, to] : item.sidecars) checkAt(tree, now, before, from, to, problems);
        auto row = database.run([&](DbSession& session) { return selectById<MediaItems>(session, item.id); });
        // The outer test is for the query, the inner one for the row. A renamed item is expected
        // to have no row, which shows as an empty status.
        const QString status = row && *row ? (*row)->status.text() : QString();
        const QString expected = item.expected == ExpectedRename::Conflict   ? QStringLiteral("Conflict")
                                 : item.expected == ExpectedRename::NotReady ? QStringLiteral("Pending")
                                                                             : QString();
        if (status != expected) {
            problems << QStringLiteral("The item of %1 is \"%2\", not \"%3\"")
                            .arg(treeRelative(tree.root, item.source), status, expected);
        }
    }
    return problems;
}

// The targets are looked up in a walk of tree.root, so other volumes used for the moves have to be
// mounted below it. A move that should stay has its source as target.
QStringList unfinishedMoves(const RenameTree& tree, const TreeContents& before) {
    QStringList problems;
    const TreeContents now = readTreeContents(tree.root);
    for (const RenameTreeMove& move : tree.moves) {
        checkAt(tree, now, before, move.source, move.target, problems);
        for (const auto& [from, to] : move.sidecars) checkAt(tree, now, before, from, to, problems);
    }
    return problems;
}

// Looks at the old places alone. That the files went to the trash and were not simply deleted is
// for renameTreeProblems to show, through the contents and the trash sidecars.
QStringList untrashed(const QStringList& paths) {
    QStringList problems;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path)) problems << QStringLiteral("Still in its place: ") + path;
    }
    return problems;
}

}  // namespace vlx::test
