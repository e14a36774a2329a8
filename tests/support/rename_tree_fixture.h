#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::test {

// What a complete batch rename does with an item of a generated tree.
enum class ExpectedRename {
    Renamed,   // the video (and its sidecars) reach the new name
    Conflict,  // the name is taken, or another item of the batch wants it: nothing moves
    NotReady,  // not "Ready": the run passes over it
};

struct RenameTreeItem {
    qint64 id = 0;
    QString source;  // the video's path when generated
    QString target;  // where a complete run puts it (the source itself when it stays)
    ExpectedRename expected = ExpectedRename::Renamed;
    // The files that follow the video: (where each is, where it belongs once
    // the video has its target).
    std::vector<std::pair<QString, QString>> sidecars;
};

// One file an organise run of the tree moves: a video and its sidecars to a
// full target path.
struct RenameTreeMove {
    QString kind;      // "movie" or "episode"
    QString source;    // the video's path when generated
    QString proposed;  // the target the organise plan asks for
    QString target;    // where a complete run puts it (the source itself when it stays)
    std::vector<std::pair<QString, QString>> sidecars;  // as for an item; a refused one stays at its place
};

// A film copy the Duplicates screen deletes, with its library row, and the
// identical copy that stays.
struct RenameTreeDuplicate {
    qint64 rowId = 0;
    QString copy;
    QString reference;
};

// Where the generated tree reaches other file systems, both inside the tree:
// a small tmpfs, and a bind mount of a folder beside the tree (one device,
// yet a rename onto it fails with EXDEV). Empty when the machine has none.
struct RenameTreeVolumes {
    QString otherVolume;
    QString boundFolder;
    bool present() const { return !otherVolume.isEmpty(); }
};

struct RenameTreeOptions {
    int extraEpisodes = 0;  // plain renames added to the batch, to make it more than one chunk
    RenameTreeVolumes volumes;
};

// A generated tree: files under `root` (a library root), the Switching Yard
// rows of a batch, library rows for some videos, review decisions for some,
// and the files an organise run, a trash run and a duplicates run work on.
struct RenameTree {
    QString root;
    std::vector<RenameTreeItem> items;
    std::vector<RenameTreeMove> moves;
    QStringList trashed;  // files a trash run moves, none with a library row
    std::vector<RenameTreeDuplicate> duplicates;
    // Every library row, "<table>:<id>", with the path (relative to `root`)
    // of its file when generated; a stale row's path has no file.
    QMap<QString, QString> libraryRows;
    // Every item id in generation order (the run itself passes over the ones
    // not "Ready").
    QList<qint64> ids() const;
};

// A tmpfs and a bind mount made for one test, taken down when it ends.
class ScratchMounts {
public:
    ScratchMounts() = default;
    ScratchMounts(const ScratchMounts&) = delete;
    ScratchMounts& operator=(const ScratchMounts&) = delete;
    ~ScratchMounts();
    // Mounts a tmpfs at `volumes.otherVolume` and binds `boundSource` onto
    // `volumes.boundFolder`, making the folders; why not when the machine
    // refuses (what did mount comes down with the others).
    std::optional<QString> mount(const RenameTreeVolumes& volumes, const QString& boundSource);

private:
    QStringList mounted_;
};

// Opens the test library in `appData` (the tests' fixed key), hands it to
// `work`, and closes it fully before returning: a connection left open in the
// test would let the driver program read a stale view of what a killed run
// committed, where the application, alone at its start, reads all of it.
void withTestLibrary(const QString& appData, const std::function<void(LibraryDatabase&)>& work);

// The SHA-256 of every file below `root`, by path relative to it.
using TreeContents = QMap<QString, QByteArray>;
TreeContents readTreeContents(const QString& root);

// The organise layouts the generated items were named for: episodes move into
// "<show>/Season <nn>" below their folder, films stay in theirs.
QString renameTreeLayoutText();

// Writes a batch of at least 20 "Ready" items (custom names, so the run keeps
// them) into `root`: videos of random bytes, some over 1 MiB, all distinct;
// an episode with every kind of sidecar (two subtitles, .idx/.sub, .nfo, .jpg,
// speech notes), episodes that move into layout folders, a film and its
// extended cut with their subtitles beside folder pictures, a case-only
// change, two files whose names differ only in letter case, a target already
// taken, a pair of items that want one name, an item that is not "Ready", a
// chain (E02 to E03 first, then E01 to E02), a target a stale library row
// still names, and a video with a second hard link. Library rows point at
// some videos; review decisions name some; they are stored in
// `dismissalsFolder`. Beside the batch: films and an episode for an organise
// run, onto the other volumes when there are some, one of whose targets and
// one of whose sidecar targets already hold the same bytes; files to trash;
// and film copies, each identical to one that stays.
RenameTree generateRenameTree(LibraryDatabase& database, const QString& root, const QString& dismissalsFolder,
                              quint32 seed, const RenameTreeOptions& options = {});

// What is wrong with the tree and the database after a run, killed or not,
// and recovery; empty when everything holds:
// - no temporary name of a case change or partial copy is left;
// - every trashed file has its ".meta.json" and every one its file;
// - the multiset of file contents (trash sidecars aside) equals `before`'s;
// - every file not at its generated path got there through exactly one chain
//   of unreverted Track Record entries, and every entry moved a file;
// - every rename and move entry carries a batch id;
// - no Switching Yard row names a renamed file, and every row names a file
//   that exists;
// - every library row names a file that exists, and a generated one the file
//   it named (by content); a stale row names no file;
// - no journal step is left open;
// - the review decisions document, when there is one, parses.
QStringList renameTreeProblems(LibraryDatabase& database, const RenameTree& tree, const TreeContents& before,
                               const QString& dismissalsFolder);

// Undoes every unreverted Track Record entry through the product's undo and
// tells what is wrong after it: each entry it could not put back, every file
// (trash sidecars aside) not back at its path byte for byte, and the problems
// of renameTreeProblems.
QStringList undoneTreeProblems(const std::shared_ptr<LibraryDatabase>& database, const RenameTree& tree,
                               const TreeContents& before, const QString& dismissalsFolder);

// The items not where a complete run leaves them: a video or a file that
// follows it not at its target with its content (its source, when the item
// stays), a renamed item still in the Switching Yard, or a staying one not
// "Conflict" (a taken name, a clash) or "Pending" (not ready).
QStringList unfinishedRenames(LibraryDatabase& database, const RenameTree& tree, const TreeContents& before);

// The organise moves not where a complete run leaves them.
QStringList unfinishedMoves(const RenameTree& tree, const TreeContents& before);

// The files still at their place that a trash run (`paths`) should have moved.
QStringList untrashed(const QStringList& paths);

// One start of the kill tests' driver program (tests/rename_kill/driver):
// `arguments` after the program; `crashPoint` "<point>:<n>" kills it at the
// n-th pass of a named point (VLX_TEST_CRASHPOINT); killed with SIGKILL after `killAfter` ms when given and still
// running, and in any case after `limit` ms.
struct DriverRun {
    bool finished = false;  // ended by itself with exit code 0
    bool killed = false;    // ended by SIGKILL, from a crash point or from `killAfter`
    bool timedOut = false;  // still running at `limit`
    QString output;         // standard output and error
};
DriverRun runRenameDriver(const QString& program, const QStringList& arguments, const QString& crashPoint = {},
                          std::optional<int> killAfter = {}, int limit = 120000);

// A batch for the speed run: `count` episodes, `perFolder` to a folder below
// `root`, each with an .en.srt and an .nfo, and the (source, target) pair of
// each video.
struct EpisodeBatch {
    std::vector<std::pair<QString, QString>> renames;
};
EpisodeBatch writeEpisodeBatch(const QString& root, int count, int perFolder);
// Their "Ready" Switching Yard rows (custom names, in place), ids in order.
QList<qint64> addReadyEpisodeItems(LibraryDatabase& database, const EpisodeBatch& batch);

}  // namespace vlx::test
