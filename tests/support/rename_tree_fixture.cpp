/*
 * Builds the file trees and matching library rows that rename, organise and trash tests work on,
 * and starts the driver program that changes them. generateRenameTree sends its files through one
 * TreeWriter, which stores rows as it goes and notes where each file should end up; take() then
 * hands those notes over as the RenameTree. readTreeContents reads a tree as hashes, so a test can
 * compare before and after. One random generator serves the whole tree, so adding or reordering a
 * call changes the sizes and bytes of files written later. A failure while building ends the
 * process through qFatal, whereas mounts and driver runs report theirs to the caller.
 */
#include "tests/support/rename_tree_fixture.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/naming/organise_layouts.h"
#include "app/yard/review_dismissal_store.h"
#include "tests/catalog/test_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <csignal>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace vlx::test {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Cleaned, so paths built from different pieces are equal as strings when they name the same
// place.
QString joined(const QString& root, const QString& relative) {
    return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

// Random bytes led by the file's own name, so no two generated files share a
// content even when the generator repeats.
void writeRandomFile(const QString& path, qint64 size, QRandomGenerator& random) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray content = path.toUtf8() + '\n';
    const qint64 start = content.size();
    // Rounds up to whole 4-byte words. For a size of 4096 and a 51-byte first line, 4045 bytes are
    // left: 4045 / 4 + 1 = 1012 words, or 4048 bytes, of which the first 4045 are used. When the
    // first line alone is longer than `size`, no random bytes follow and the file is larger than
    // asked.
    std::vector<quint32> words(static_cast<std::size_t>(std::max<qint64>(size - start, 0) / 4 + 1));
    random.fillRange(words.data(), words.size());
    content.append(reinterpret_cast<const char*>(words.data()), std::max<qint64>(size - start, 0));
    QFile file(path);
    // NewOnly makes a second file at the same path fail, so two parts of the tree cannot quietly
    // overwrite each other. It also means the tree needs a fresh folder.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(content) != content.size()) {
        qFatal("The rename tree could not write %s", qPrintable(path));
    }
}

// Takes the last suffix alone: "Show.S01E01.mkv" gives ".mkv".
QString suffixWithDot(const QString& path) {
    return QLatin1Char('.') + QFileInfo(path).suffix();
}

// Builds the item without storing it. An empty `destination` means a rename within the file's own
// folder, and `newName` includes the extension.
MediaItem readyItem(const QString& source, const QString& type, const QString& newName, const QString& destination,
                    const QString& status = QStringLiteral("Ready")) {
    MediaItem item;
    item.originalPath = source;
    item.fileName = QFileInfo(source).fileName();
    item.extension = suffixWithDot(source);
    item.type = StoredYardItemType::fromText(type);
    item.status = StoredYardStatus::fromText(status);
    item.newName = newName;
    item.destinationPath = destination;
    // A hand-set name: the run keeps it rather than building one from a fresh
    // parse of the file name, so the targets here are the ones it uses.
    item.customNameApplied = true;
    return item;
}

// Takes the item by value because saving fills in its id, which is what the caller needs.
qint64 saveItem(LibraryDatabase& database, MediaItem item) {
    auto saved = saveMediaItem(database, item);
    if (!saved) qFatal("The rename tree could not store an item: %s", qPrintable(saved.error().message));
    return item.id;
}

// A library row of the kind `Row` for the video at `path`.
template <class Row>
Row libraryRowAt(const QString& path) {
    // The path need not exist, which is how a stale row can be made.
    Row row;
    row.filePath = canonicalLibraryPath(path);
    row.fileName = QFileInfo(path).fileName();
    row.extension = suffixWithDot(path);
    return row;
}

// Must agree with how the checks shorten paths, since these strings are the keys they look up.
QString relativeTo(const QString& root, const QString& path) {
    return QDir(root).relativeFilePath(path);
}

// Writes files and rows in the order it is called and remembers what it made. Two of its methods
// lean on that order: sidecar() belongs to the latest item(), and the reference from move() lasts
// until the next move(). After take() its lists have been given away, so it is done.
class TreeWriter {
public:
    TreeWriter(LibraryDatabase& database, const QString& root, quint32 seed)
        : database_(database), root_(root), random_(seed) {}

    QString file(const QString& relative, qint64 size) {
        const QString path = joined(root_, relative);
        writeRandomFile(path, size, random_);
        return path;
    }
    // From 8 KiB to just under 128 KiB, as bounded(n) gives 0 to n - 1. Each call draws from the
    // shared generator, as does each random file.
    qint64 smallSize() { return 8 * 1024 + random_.bounded(120 * 1024); }
    // From 1 MiB to just under 1.5 MiB.
    qint64 largeSize() { return kMiB + random_.bounded(kMiB / 2); }

    // A video with its item; the target is its folder, `destination` and `newName`.
    RenameTreeItem item(const QString& relative, qint64 size, const QString& type, const QString& newName,
                        const QString& destination, ExpectedRename expected) {
        const QString source = file(relative, size);
        const QString folder = QFileInfo(source).absolutePath();
        RenameTreeItem item;
        item.source = source;
        item.expected = expected;
        // The destination is taken from the video's own folder, not from the root:
        // "Downloads/Show.S01E01.mkv" with "TV Shows/Show/Season 01" ends in "Downloads/TV
        // Shows/Show/Season 01". An item that should not be renamed has its source as target, so
        // the checks expect to find it where it was.
        item.target = expected == ExpectedRename::Renamed
                          ? joined(folder, destination.isEmpty() ? newName : destination + QLatin1Char('/') + newName)
                          : source;
        // An item that will conflict is stored as Ready too: finding the conflict is the run's
        // work.
        const QString status =
            expected == ExpectedRename::NotReady ? QStringLiteral("Pending") : QStringLiteral("Ready");
        item.id = saveItem(database_, readyItem(source, type, newName, destination, status));
        items_.push_back(item);
        // A copy, made before any sidecar() call, so its sidecar list stays empty. The list that
        // counts is the one in items_.
        return item;
    }

    // A file that follows the last item's video: "<stem><rest>" beside it,
    // "<new stem><rest>" beside the renamed video.
    void sidecar(const QString& rest, qint64 size) {
        // Needs an item() call before it, as back() on an empty list is undefined.
        RenameTreeItem& item = items_.back();
        const auto stemOf = [](const QString& path) -> QString {
            const QFileInfo info(path);
            // completeBaseName drops the last suffix alone, so "Show.S01E01.mkv" keeps its
            // "S01E01" and ".en.srt" makes "Show.S01E01.en.srt".
            return info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
        };
        const QString from = stemOf(item.source) + rest;
        writeRandomFile(from, size, random_);
        // For an item that stays, source and target are the same, so its sidecar is expected to
        // stay with it.
        item.sidecars.emplace_back(from, stemOf(item.target) + rest);
    }

    // The row's id; a path with no file makes a stale row.
    qint64 episodeRow(const QString& path) {
        return saveLibraryRow("episode", libraryRowAt<LibraryEpisode>(path), saveLibraryEpisode);
    }
    qint64 movieRow(const QString& path) {
        return saveLibraryRow("film", libraryRowAt<LibraryMovie>(path), saveLibraryMovie);
    }

    // A second name of the file at `relative`: a hard link at `linkRelative`.
    void hardLink(const QString& relative, const QString& linkRelative) {
        const QString link = joined(root_, linkRelative);
        QDir().mkpath(QFileInfo(link).absolutePath());
        // A hard link cannot cross file systems, so both names have to be on one. Afterwards the
        // tree holds the same content under two names, and readTreeContents lists both.
        if (::link(QFile::encodeName(joined(root_, relative)).constData(), QFile::encodeName(link).constData()) != 0) {
            qFatal("The rename tree could not link %s", qPrintable(link));
        }
    }
    // A file at `to` with the bytes of the one at `from`.
    QString sameBytes(const QString& from, const QString& to) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        // QFile::copy does not overwrite, so a file already at `to` ends the test. The target may
        // lie on another volume, which must then be mounted already.
        if (!QFile::copy(from, to)) qFatal("The rename tree could not copy %s", qPrintable(from));
        return to;
    }

    // A file the organise run moves, with its subtitle and its film row.
    RenameTreeMove& move(const QString& relative, const QString& kind, const QString& proposed, bool stays = false) {
        // Here `proposed` is the full path of the target, unlike the new name that item() takes.
        // With `stays` the proposal is still recorded, but the file and its subtitle are expected
        // to remain at the source.
        RenameTreeMove move;
        move.kind = kind;
        move.source = file(relative, smallSize());
        move.proposed = proposed;
        move.target = stays ? move.source : proposed;
        // Cuts at the last dot of the whole path: ".../Heat (1995).mkv" gives ".../Heat (1995)",
        // to which the subtitle's ending is added.
        const auto stem = [](const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('.'))); };
        const QString subtitle = stem(move.source) + QStringLiteral(".en.srt");
        writeRandomFile(subtitle, 2048, random_);
        move.sidecars.emplace_back(subtitle, stays ? subtitle : stem(move.target) + QStringLiteral(".en.srt"));
        if (kind == QLatin1String("movie")) {
            movieRow(move.source);
        } else {
            episodeRow(move.source);
        }
        moves_.push_back(move);
        // Points into moves_, so the next move() may leave it dangling. Finish with it before
        // calling again.
        return moves_.back();
    }

    // Fills the root, items, moves and library rows; the trashed files and duplicates are for the
    // caller to add.
    RenameTree take() {
        RenameTree tree;
        tree.root = root_;
        tree.items = std::move(items_);
        tree.moves = std::move(moves_);
        tree.libraryRows = std::move(rows_);
        return tree;
    }

private:
    template <class Row>
    qint64 saveLibraryRow(const char* table, Row row, DbResult<SaveOutcome> (*save)(LibraryDatabase&, Row&)) {
        // Saving sets row.id, which then makes the key, such as "film:7". checkLibraryRows builds
        // the same key to find the path a row started with, so the format has to change in both
        // places together.
        if (auto saved = save(database_, row); !saved) qFatal("The rename tree could not store a library row");
        rows_.insert(QStringLiteral("%1:%2").arg(QLatin1String(table)).arg(row.id), relativeTo(root_, row.filePath));
        return row.id;
    }

    // Held by reference, so the library has to outlive the writer.
    LibraryDatabase& database_;
    QString root_;
    QRandomGenerator random_;
    std::vector<RenameTreeItem> items_;
    std::vector<RenameTreeMove> moves_;
    QMap<QString, QString> rows_;
};

// One root of the TV kind covers the whole tree, films included.
void addLibraryRoot(LibraryDatabase& database, const QString& root) {
    LibraryRootsCompanion row;
    row.path = root;
    row.type = StoredRootKind::fromText(QStringLiteral("TV"));
    auto added = database.run([&](DbSession& session) { return insertCompanion<LibraryRoots>(session, row); });
    if (!added) qFatal("The rename tree could not store its library root: %s", qPrintable(added.error().message));
}

// Renames inside one batch that meet: a chain whose second link is renamed
// first, a target a stale library row still names, a video with a second
// hard link elsewhere, and, when asked, enough plain renames for more chunks.
void writeMeetingRenames(TreeWriter& write, int extraEpisodes) {
    const QString tv = QStringLiteral("TV");
    const QString movie = QStringLiteral("Movie");
    // Goes from 2 down to 1: the item for E02 -> E03 is stored first, then E01 -> E02, whose
    // target is free only after the first rename. Both files exist at the start, so the wrong
    // order would run into a taken name.
    for (int from : {2, 1}) {
        const RenameTreeItem item = write.item(
            QStringLiteral("Chain/Show - E%1.mkv").arg(from, 2, 10, QLatin1Char('0')), write.smallSize(), tv,
            QStringLiteral("Show - E%1.mkv").arg(from + 1, 2, 10, QLatin1Char('0')), {}, ExpectedRename::Renamed);
        write.sidecar(QStringLiteral(".en.srt"), 4096);
        write.episodeRow(item.source);
    }
    const RenameTreeItem stale = write.item(QStringLiteral("Stale/Show.S03E01.mkv"), write.smallSize(), tv,
                                            QStringLiteral("Show - S03E01.mkv"), {}, ExpectedRename::Renamed);
    write.episodeRow(stale.source);
    // No file has this name yet, so the row is stale. After the rename a file does, and
    // checkLibraryRows reports the row if it still points there.
    write.episodeRow(stale.target);
    const RenameTreeItem linked = write.item(QStringLiteral("Links/Film.mkv"), write.smallSize(), movie,
                                             QStringLiteral("Film (2010).mkv"), {}, ExpectedRename::Renamed);
    write.movieRow(linked.source);
    // "Kept/Film.mkv" has no item, so it must keep its name and content while the other link is
    // renamed.
    write.hardLink(QStringLiteral("Links/Film.mkv"), QStringLiteral("Kept/Film.mkv"));
    // With 0 nothing is written. Every fourth episode gets a library row, so 100 extra episodes
    // bring 25 rows.
    for (int episode = 1; episode <= extraEpisodes; ++episode) {
        const RenameTreeItem item = write.item(
            QStringLiteral("Bulk/Bulk.S04E%1.mkv").arg(episode, 3, 10, QLatin1Char('0')), 4096, tv,
            QStringLiteral("Bulk - S04E%1.mkv").arg(episode, 3, 10, QLatin1Char('0')), {}, ExpectedRename::Renamed);
        if (episode % 4 == 0) write.episodeRow(item.source);
    }
}

// Files for an organise run, onto the other volumes when there are some: one
// whose target already holds the same bytes stays, and so does a subtitle
// whose target does.
void writeOrganiseMoves(TreeWriter& write, const QString& root, const RenameTreeVolumes& volumes) {
    // Without other volumes the targets are ordinary folders in the tree. With them the moves
    // cross a mount point, where rename(2) fails and the bytes have to be copied.
    const QString away = volumes.present() ? volumes.otherVolume : joined(root, QStringLiteral("Organised Films"));
    const QString bound = volumes.present() ? volumes.boundFolder : joined(root, QStringLiteral("Shelf Films"));
    const QString movie = QStringLiteral("movie");
    write.move(QStringLiteral("Loose/Heat.mkv"), movie, away + QStringLiteral("/Films/Heat (1995).mkv"));
    write.move(QStringLiteral("Loose/Alien.mkv"), movie, bound + QStringLiteral("/Alien (1979).mkv"));
    RenameTreeMove& brazil =
        write.move(QStringLiteral("Loose/Brazil.mkv"), movie, away + QStringLiteral("/Films/Brazil (1985).mkv"));
    auto& [subtitle, subtitleTarget] = brazil.sidecars.front();
    // The order matters: the copy goes to the proposed subtitle path first, and then the
    // expectation changes to "stays". Both names refer into the stored move, so swapping the lines
    // would copy the file onto itself and fail.
    write.sameBytes(subtitle, subtitleTarget);
    subtitleTarget = subtitle;
    // Passes `stays` because the next line puts the same bytes at the proposed path, so the run
    // finds the film already there.
    const RenameTreeMove& ran =
        write.move(QStringLiteral("Loose/Ran.mkv"), movie, away + QStringLiteral("/Films/Ran (1985).mkv"), true);
    write.sameBytes(ran.source, ran.proposed);
    write.move(QStringLiteral("Loose/Show.S02E01.mkv"), QStringLiteral("episode"),
               joined(root, QStringLiteral("Organised/Show/Season 02/Show - S02E01.mkv")));
}

}  // namespace

// Holds all items, also those meant to conflict and those not ready, so a run given these ids has
// to pass over them by itself.
QList<qint64> RenameTree::ids() const {
    QList<qint64> ids;
    for (const RenameTreeItem& item : items) ids << item.id;
    return ids;
}

// The library is closed before this returns, so another process can open it next. `work` must not
// keep the reference. A library still open after 20 seconds ends the test.
void withTestLibrary(const QString& appData, const std::function<void(LibraryDatabase&)>& work) {
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(appData);
    work(*database);
    if (auto closed = closeLibraryDatabase(database, std::chrono::seconds(20)); !closed) {
        qFatal("The test library did not close: %s", qPrintable(closed.error().message));
    }
}

// The values are raw 32-byte SHA-256 digests, not hex text. Hidden files are included, and the
// walk goes on into volumes mounted below the root.
TreeContents readTreeContents(const QString& root) {
    TreeContents contents;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
            // A file that cannot be read keeps its entry, so it is still counted and then differs
            // from its earlier hash instead of vanishing from the comparison.
            contents.insert(relativeTo(root, path), QByteArrayLiteral("unreadable"));
            continue;
        }
        contents.insert(relativeTo(root, path), hash.result());
    }
    return contents;
}

// The layout the generated targets follow: episodes into show and season folders, films renamed
// where they are.
QString renameTreeLayoutText() {
    return organiseLayoutText({TvFolderLayout::ShowSeason, MovieFolderLayout::InPlace});
}

// Expects an empty root and, when options name other volumes, that these are already mounted:
// files are written into them here, and a later mount would cover them.
RenameTree generateRenameTree(LibraryDatabase& database, const QString& root, const QString& dismissalsFolder,
                              quint32 seed, const RenameTreeOptions& options) {
    addLibraryRoot(database, root);
    TreeWriter write(database, root, seed);
    const QString tv = QStringLiteral("TV");
    const QString movie = QStringLiteral("Movie");
    const QString season1 = QStringLiteral("TV Shows/Show/Season 01");

    // An episode with every kind of file that follows a video, moved into its
    // layout folder.
    const RenameTreeItem pilot = write.item(QStringLiteral("Downloads/Show.S01E01.mkv"), write.largeSize(), tv,
                                            QStringLiteral("Show - S01E01.mkv"), season1, ExpectedRename::Renamed);
    for (const char* rest : {".en.srt", ".en.forced.srt", ".en.idx", ".en.sub", ".nfo", ".jpg"}) {
        write.sidecar(QLatin1String(rest), write.smallSize());
    }
    // This one follows the whole file name and not the stem, so the extension is part of `rest`:
    // "Show.S01E01.mkv.vlx-speech.json" becomes "Show - S01E01.mkv.vlx-speech.json".
    write.sidecar(QStringLiteral(".mkv.vlx-speech.json"), 2048);
    write.episodeRow(pilot.source);
    for (int episode = 2; episode <= 5; ++episode) {
        const QString stem = QStringLiteral("Show.S01E%1").arg(episode, 2, 10, QLatin1Char('0'));
        const RenameTreeItem item = write.item(
            QStringLiteral("Downloads/%1.mkv").arg(stem), episode == 3 ? write.largeSize() : write.smallSize(), tv,
            QStringLiteral("Show - S01E%1.mkv").arg(episode, 2, 10, QLatin1Char('0')), season1,
            ExpectedRename::Renamed);
        write.sidecar(QStringLiteral(".en.srt"), 4096);
        write.episodeRow(item.source);
    }

    // A film and its extended cut side by side: each keeps its own subtitle;
    // the folder's pictures and notes belong to neither.
    const RenameTreeItem film = write.item(QStringLiteral("Films/Movie.mkv"), write.largeSize(), movie,
                                           QStringLiteral("Movie (2001).mkv"), {}, ExpectedRename::Renamed);
    write.sidecar(QStringLiteral(".en.srt"), 4096);
    // "Movie.Extended.en.srt" also begins with "Movie.", so matching sidecars by the shorter stem
    // alone would hand it to the wrong film.
    const RenameTreeItem extended =
        write.item(QStringLiteral("Films/Movie.Extended.mkv"), write.smallSize(), movie,
                   QStringLiteral("Movie (2001) - Extended.mkv"), {}, ExpectedRename::Renamed);
    write.sidecar(QStringLiteral(".en.srt"), 4096);
    // Written without an item or a target. With no Track Record entry to explain a move, the
    // checks want them in their old place. "movie.nfo" differs from the stem "Movie" in case
    // alone, so a match that ignores case would take it along.
    for (const char* folderFile : {"Films/poster.jpg", "Films/fanart.png", "Films/movie.nfo"}) {
        write.file(QLatin1String(folderFile), 4096);
    }
    write.movieRow(film.source);
    write.movieRow(extended.source);

    // A change of letter case only, and two names that differ only in case,
    // of which one is renamed.
    write.item(QStringLiteral("Case/the wire s01e01.mkv"), write.smallSize(), tv, QStringLiteral("The Wire S01E01.mkv"),
               {}, ExpectedRename::Renamed);
    // "show.en.srt" goes with the video to "Pilot.en.srt", while "Show.mkv" and "Show.en.srt" must
    // stay. The pair needs a file system that tells case apart; elsewhere the second write finds
    // the name taken and ends the test.
    write.item(QStringLiteral("Pair/show.mkv"), write.smallSize(), movie, QStringLiteral("Pilot.mkv"), {},
               ExpectedRename::Renamed);
    write.sidecar(QStringLiteral(".en.srt"), 4096);
    write.file(QStringLiteral("Pair/Show.mkv"), write.smallSize());
    write.file(QStringLiteral("Pair/Show.en.srt"), 4096);

    // A name already taken, two items that want one name, and an item that
    // is not ready.
    write.file(QStringLiteral("Taken/Film (1999).avi"), write.smallSize());
    write.item(QStringLiteral("Taken/Film.avi"), write.smallSize(), movie, QStringLiteral("Film (1999).avi"), {},
               ExpectedRename::Conflict);
    // Neither of the two gets the name: both are expected to stay in place and be marked as
    // conflicts.
    write.item(QStringLiteral("Clash/a.mkv"), write.smallSize(), movie, QStringLiteral("Same Name.mkv"), {},
               ExpectedRename::Conflict);
    write.item(QStringLiteral("Clash/b.mkv"), write.smallSize(), movie, QStringLiteral("Same Name.mkv"), {},
               ExpectedRename::Conflict);
    write.item(QStringLiteral("Waiting/Other.S01E01.mkv"), write.smallSize(), tv, QStringLiteral("Other - S01E01.mkv"),
               {}, ExpectedRename::NotReady);

    // Plain renames in place, each with a subtitle.
    QStringList decided;
    // Episodes 5 and 10 are large; episodes 3, 6, 9 and 12 get a stored review decision.
    for (int episode = 1; episode <= 12; ++episode) {
        const QString stem = QStringLiteral("Another.Show.S02E%1").arg(episode, 2, 10, QLatin1Char('0'));
        const RenameTreeItem item = write.item(
            QStringLiteral("Series/%1.mkv").arg(stem), episode % 5 == 0 ? write.largeSize() : write.smallSize(), tv,
            QStringLiteral("Another Show - S02E%1.mkv").arg(episode, 2, 10, QLatin1Char('0')), {},
            ExpectedRename::Renamed);
        write.sidecar(QStringLiteral(".en.srt"), 4096);
        write.episodeRow(item.source);
        if (episode % 3 == 0) decided << item.source;
    }
    // Gives the dismissals folder a real file, so checkDismissalsParse has something to read after
    // a run.
    ReviewDismissalStore(dismissalsFolder).setReviewDecisions(decided, ReviewDecision::Accepted);
    writeMeetingRenames(write, options.extraEpisodes);
    writeOrganiseMoves(write, root, options.volumes);

    // Files without library rows to trash, and film copies to delete, each
    // beside an identical copy that stays; one copy has a subtitle the kept
    // copy lacks, which follows the kept copy.
    QStringList trashed{write.file(QStringLiteral("Leftovers/sample.mkv"), write.smallSize()),
                        write.file(QStringLiteral("Leftovers/Old/notes.nfo"), 2048)};
    std::vector<RenameTreeDuplicate> duplicates;
    for (const char* name : {"Heat", "Alien"}) {
        const QString kept = write.file(QStringLiteral("Dupes/%1.mkv").arg(QLatin1String(name)), write.smallSize());
        write.movieRow(kept);
        const QString copy =
            write.sameBytes(kept, joined(root, QStringLiteral("Dupes/Copies/%1.mkv").arg(QLatin1String(name))));
        // Kept file and copy have a film row each; the id stored is that of the copy, the one to
        // be deleted.
        duplicates.push_back({write.movieRow(copy), copy, kept});
    }
    write.file(QStringLiteral("Dupes/Copies/Heat.en.srt"), 2048);
    // The writer has given up its lists after this, so further files with items or rows must come
    // before it.
    RenameTree tree = write.take();
    tree.trashed = trashed;
    tree.duplicates = duplicates;
    return tree;
}

ScratchMounts::~ScratchMounts() {
    // Newest first, so a mount that sits on an earlier one goes before it. MNT_DETACH takes the
    // mount out of the tree even while something still uses it. A failure here is just a warning,
    // as a destructor has no result to give.
    for (auto it = mounted_.crbegin(); it != mounted_.crend(); ++it) {
        if (::umount2(QFile::encodeName(*it).constData(), MNT_DETACH) != 0) {
            qWarning("The test could not unmount %s: %s", qPrintable(*it), std::strerror(errno));
        }
    }
}

// Gives nothing on success, or the reason why not. Mounting needs privileges that many test
// machines do not grant, so the caller has to expect a reason.
std::optional<QString> ScratchMounts::mount(const RenameTreeVolumes& volumes, const QString& boundSource) {
    // A mount point must exist before something can be mounted on it.
    for (const QString& folder : {volumes.otherVolume, volumes.boundFolder, boundSource}) QDir().mkpath(folder);
    const QByteArray other = QFile::encodeName(volumes.otherVolume);
    // The leading "::" picks the system call; a plain mount() here would mean this method.
    if (::mount("tmpfs", other.constData(), "tmpfs", 0, "size=16m") != 0) {
        return QStringLiteral("no tmpfs could be mounted at %1 (%2)")
            .arg(volumes.otherVolume, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Noted at once, so the destructor removes this mount even if the bind below fails.
    mounted_ << volumes.otherVolume;
    const QByteArray bound = QFile::encodeName(volumes.boundFolder);
    // A bind mount shows an existing folder at a second place. rename(2) refuses to cross mount
    // points even within one file system, so this gives a case where the device looks the same but
    // a plain rename fails.
    if (::mount(QFile::encodeName(boundSource).constData(), bound.constData(), nullptr, MS_BIND, nullptr) != 0) {
        return QStringLiteral("%1 could not be bound onto %2 (%3)")
            .arg(boundSource, volumes.boundFolder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    mounted_ << volumes.boundFolder;
    return std::nullopt;
}

DriverRun runRenameDriver(const QString& program, const QStringList& arguments, const QString& crashPoint,
                          std::optional<int> killAfter, int limit) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A crash point set in the test's own environment would otherwise reach a driver that is meant
    // to run undisturbed.
    environment.remove(QStringLiteral("VLX_TEST_CRASHPOINT"));
    if (!crashPoint.isEmpty()) {
        environment.insert(QStringLiteral("VLX_TEST_CRASHPOINT"), crashPoint);
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    DriverRun run;
    if (!process.waitForStarted(10000)) {
        // A program that did not start leaves the flags at their defaults, with the reason in
        // `output`.
        run.output = process.errorString();
        return run;
    }
    if (killAfter && !process.waitForFinished(*killAfter)) process.kill();
    if (!process.waitForFinished(limit)) {
        process.kill();
        process.waitForFinished(10000);
        run.timedOut = true;
        run.output = QStringLiteral("The driver did not end within %1 ms\n").arg(limit);
    }
    // Added to what is there, so after a timeout the note about it comes before the driver's own
    // words. With merged channels this includes its error output.
    run.output += QString::fromUtf8(process.readAll());
    // For a process ended by a signal, Qt on Unix gives the signal's number as the exit code. The
    // timeout above also kills with SIGKILL, so it has to be ruled out first.
    run.killed = !run.timedOut && process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGKILL;
    run.finished = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// Writes files alone; addReadyEpisodeItems stores the items for them. The fixed seed makes runs
// alike. Each episode is three files, but `renames` lists the video pair alone, as the others
// follow it by name. `perFolder` must not be 0.
EpisodeBatch writeEpisodeBatch(const QString& root, int count, int perFolder) {
    QRandomGenerator random(7);
    EpisodeBatch batch;
    batch.renames.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const QString folder =
            QStringLiteral("%1/Show %2").arg(root).arg((i - 1) / perFolder + 1, 4, 10, QLatin1Char('0'));
        const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString stem = folder + QStringLiteral("/Long.Running.Show.E") + number;
        writeRandomFile(stem + QStringLiteral(".mkv"), 4096, random);
        writeRandomFile(stem + QStringLiteral(".en.srt"), 512, random);
        writeRandomFile(stem + QStringLiteral(".nfo"), 256, random);
        batch.renames.emplace_back(stem + QStringLiteral(".mkv"),
                                   folder + QStringLiteral("/Long Running Show - E") + number + QStringLiteral(".mkv"));
    }
    return batch;
}

// The ids come back in the order of batch.renames. Items take the target's file name and no
// destination, so each video is renamed within its folder.
QList<qint64> addReadyEpisodeItems(LibraryDatabase& database, const EpisodeBatch& batch) {
    std::vector<MediaItem> items;
    items.reserve(batch.renames.size());
    for (const auto& [source, target] : batch.renames) {
        items.push_back(readyItem(source, QStringLiteral("TV"), QFileInfo(target).fileName(), {}));
    }
    QList<qint64> ids;
    auto saved = database.run([&](DbSession& session) {
        // One transaction for the whole batch, which saves a commit per item. An error returned
        // from inside ends it, and the check after it then stops the process, so a half-filled id
        // list is never returned.
        return session.transaction([&]() -> DbResult<void> {
            for (MediaItem& item : items) {
                if (auto one = saveMediaItem(session, item); !one) return tl::make_unexpected(one.error());
                ids << item.id;
            }
            return {};
        });
    });
    if (!saved) qFatal("The episode batch could not store its items: %s", qPrintable(saved.error().message));
    return ids;
}

}  // namespace vlx::test
