#pragma once

#include "app/db/db_error.h"
#include "app/db/file_op_journal.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <deque>
#include <optional>

namespace vlx {

class LibraryDatabase;

// Disk steps written down ahead, many in one durable journal write, for a run
// that takes a chunk of them one after another: each `JournalledFileOp`
// handed this takes its step from here instead of writing an intent of its
// own. A chunk's steps may be written down in pieces, each piece handed to
// the database's thread while the run plans the next one; a step is planned
// only once its piece is durable. A step nobody takes is closed as aborted.
// Belongs to one thread.
class PlannedFileSteps {
public:
    explicit PlannedFileSteps(LibraryDatabase& database) : database_(database) {}
    // Waits for the pieces under way and closes what was not taken.
    ~PlannedFileSteps();
    PlannedFileSteps(const PlannedFileSteps&) = delete;
    PlannedFileSteps& operator=(const PlannedFileSteps&) = delete;

    // Hands one piece of a plan to the database's thread to be written down
    // together (one synced transaction, all or none) and returns at once; the
    // sources' facts are looked up here for the steps that do not bring them.
    // Gives the piece's number, counted from 0 since the last `closeUntaken`.
    std::size_t writeAheadInBackground(const QList<FileOpIntent>& steps);
    // Waits until piece `piece` and those before it are durable; their steps
    // are planned from then on. A step planned twice (two items naming one
    // file) is kept once; the copy is closed at once, so no open step is left
    // behind. A piece that failed plans nothing: each of its steps is written
    // down on its own when it comes.
    void awaitPiece(std::size_t piece);

    // Whether `from` → `to` is written down and not taken yet.
    bool has(const QString& from, const QString& to) const { return steps_.contains(keyOf(from, to)); }

    // A step written down ahead: its journal id, and the source's identity
    // the journal holds for it (none when nothing was there).
    struct Step {
        qint64 id = 0;
        std::optional<FileIdentity> source;
    };
    // The step written down for `from` → `to`, which is then no longer
    // planned; none when there is none.
    std::optional<Step> take(const QString& from, const QString& to);

    // Waits for the pieces under way, then closes every step still planned
    // as aborted: no disk step took it.
    void closeUntaken();

private:
    static QString keyOf(const QString& from, const QString& to) { return from + QChar(0) + to; }
    // A piece handed to the database's thread and not waited for yet.
    struct Piece {
        QList<FileOpIntent> steps;  // with the facts the journal is given
        QFuture<DbResult<QList<qint64>>> written;
    };

    LibraryDatabase& database_;
    QHash<QString, Step> steps_;  // by source and target
    std::deque<Piece> underWay_;  // in the order handed over
    std::size_t pieces_ = 0;      // handed over since the last `closeUntaken`
    std::size_t awaited_ = 0;     // of those, waited for
};

}  // namespace vlx
