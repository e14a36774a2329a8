#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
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

// A generated batch: files under `root`, their Switching Yard rows, library
// rows for some videos and review decisions for some.
struct RenameTree {
    QString root;
    std::vector<RenameTreeItem> items;
    // Every item id in generation order (the run itself passes over the ones
    // not "Ready").
    QList<qint64> ids() const;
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
// taken, a pair of items that want one name, and an item that is not
// "Ready". Library rows point at some videos; review decisions name some;
// they are stored in `dismissalsFolder`.
RenameTree generateRenameTree(LibraryDatabase& database, const QString& root, const QString& dismissalsFolder,
                              quint32 seed);

// What is wrong with the tree and the database after a run, killed or not,
// and recovery; empty when everything holds:
// - no temporary name of a case change or partial copy is left;
// - the multiset of file contents equals `before`'s;
// - undoing every unreverted Track Record entry, newest first, on the
//   contents gives `before` back path for path (so every file at a new name
//   has exactly one entry, and none names a file still at its old name);
// - every entry carries a batch id;
// - no Switching Yard row names a renamed file, and every row names a file
//   that exists;
// - every library row names a file that exists;
// - no journal step is left open;
// - the review decisions document, when there is one, parses.
QStringList renameTreeProblems(LibraryDatabase& database, const RenameTree& tree, const TreeContents& before,
                               const QString& dismissalsFolder);

// The items not where a complete run leaves them: a video or a file that
// follows it not at its target with its content (its source, when the item
// stays), a renamed item still in the Switching Yard, or a staying one not
// "Conflict" (a taken name, a clash) or "Pending" (not ready).
QStringList unfinishedRenames(LibraryDatabase& database, const RenameTree& tree, const TreeContents& before);

// One start of the kill tests' driver program (tests/rename_kill/driver):
// `arguments` after the program; `crashPoint` "<point>:<n>" kills it at the
// n-th pass of a named point (VLX_TEST_CRASHPOINT), "intent:<kind>:<n>" right
// after the n-th journal intent of a kind of step (VLX_KILL_AFTER_INTENT);
// killed with SIGKILL after `killAfter` ms when given and still running, and
// in any case after `limit` ms.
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
