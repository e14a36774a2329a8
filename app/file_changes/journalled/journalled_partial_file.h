#pragma once

#include "app/base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// A file of the program's own in `folder` (createPartialFile: ".vlx-partial-…"),
// for bytes that take a name later through JournalledFileOp, made only once a
// `partial_file` step of the folder is written down. The step stays open
// while the file may be there under that name, so that the start after a kill
// at any moment sweeps the folder of it. The file goes with the object unless
// it took a name (`markPlaced`); the step closes then, and stays open for the
// next start when the file could not go. Blocking; one thread.
class JournalledPartialFile {
public:
    JournalledPartialFile(LibraryDatabase& database, const QString& folder, const QByteArray& bytes,
                          const QString& recordSource, const QString& suffix = {});
    ~JournalledPartialFile();
    JournalledPartialFile(const JournalledPartialFile&) = delete;
    JournalledPartialFile& operator=(const JournalledPartialFile&) = delete;

    // The file's path, or why it was not made (nothing was then).
    const Result<QString>& written() const { return written_; }
    // The file took a name: it is no longer the object's to remove.
    void markPlaced() { placed_ = true; }
    // The name it took was given back (`JournalledFileOp::putBack`): it is the object's to
    // remove again.
    void markReturned() { placed_ = false; }

private:
    LibraryDatabase& database_;
    std::optional<qint64> step_;
    Result<QString> written_;
    bool placed_ = false;
};

// Writes `data` as the whole file at `path`, the one path the user named in a
// save dialog (an export), through `writeUserChosenFileContent`: the bytes
// take the name only once they are whole and on the disk, and an existing
// file keeps its content when the write fails. The ".vlx-partial-…" file the
// write makes beside the name is made inside a `partial_file` step of the
// folder, written down first and closed after, so the start after a kill at
// any moment sweeps it. The error is a sentence for the notice. Blocking.
Result<void> writeUserChosenFile(LibraryDatabase& database, const QString& path, const QByteArray& data);

}  // namespace vlx
