#pragma once

#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "app/yard/batch/rename_run_hooks.h"

#include <QList>
#include <QString>

#include "app/base/result.h"

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// One file of a rename the user is asked to confirm: its name now, the name
// and path the run will give it, and the subtitles beside it that the run
// will leave under their old names, each with its reason (a subtitle without
// a language in its name never follows), so the user hears it before
// anything moves.
struct PlannedRename {
    qint64 id = 0;
    QString fileName;
    std::optional<QString> finalName;
    std::optional<QString> targetPath;
    std::vector<SidecarRenameOutcome> keptSubtitles;
    bool operator==(const PlannedRename&) const = default;
};

// The renames a run over `ids` would make: the renamable items among them in
// the order of `ids`, each named again as the run names it just before its
// rename, so the confirmation shows the names that will be given. Fails with
// the message for the user when the chosen names of shows and films cannot be
// read. Blocking: call it off the UI thread.
Result<std::vector<PlannedRename>> planYardRename(LibraryDatabase& database,
                                                                 const RenameRunSettings& settings,
                                                                 const QList<qint64>& ids);

// The ids of `confirmed` whose plan is still the same in `now`: an item whose
// final name changed after the user confirmed is not renamed unseen.
QList<qint64> idsStillPlanned(const std::vector<PlannedRename>& confirmed, const std::vector<PlannedRename>& now);

// What a confirmed rename runs on, worked out just before it starts: first,
// when asked, every "No Action" item of the Yard is removed; then the plan is
// made again and only the items it still names as the user saw them stay.
// Fails with the message for the user. Blocking: call it off the UI thread.
Result<QList<qint64>> confirmedRenameIds(LibraryDatabase& database, const RenameRunSettings& settings,
                                                        const std::vector<PlannedRename>& confirmed,
                                                        bool removeNoAction);

}  // namespace vlx
