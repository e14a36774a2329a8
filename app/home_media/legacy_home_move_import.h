#pragma once

#include "app/base/result.h"

#include <QString>

#include <memory>
#include <mutex>

namespace vlx {

class Clock;
class LibraryDatabase;

inline const QString kLegacyHomeMoveFileName = QStringLiteral("home_move_snapshots.json");

// Moves the Home-move snapshots an earlier build kept in
// "home_move_snapshots.json" of the application-data folder into the
// `home_move_snapshots` table, then removes the file; yields how many were
// taken (0 without a file). A file of another schema, of a version that is not
// a whole number up to 1, or that cannot be read is renamed aside to
// "<name>.unreadable-<stamp>" (`setAsideUnreadable`) and nothing is taken; an entry that is not
// a well-formed snapshot (its row's "file_path" must equal its "filePath") is
// skipped. Fails only when the table or the file's removal fails, leaving the
// file for the next start. Blocking.
Result<int> importLegacyHomeMoveSnapshots(LibraryDatabase& database, const QString& appDataFolder, const Clock& clock);

// Runs the import at most once for the life of the object, logging what it did.
class LegacyHomeMoveImport {
public:
    LegacyHomeMoveImport(std::shared_ptr<LibraryDatabase> database, QString appDataFolder, const Clock& clock);
    void runOnce();

private:
    std::shared_ptr<LibraryDatabase> database_;
    QString appDataFolder_;
    const Clock& clock_;
    std::once_flag once_;
};

}  // namespace vlx
