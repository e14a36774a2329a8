#pragma once

// The flows the Track Record screen starts: undo of one entry, of the
// selection and of the last rename; removal of the selected entries; export
// of the visible entries; the auto-clear dialog. Each asks and tells the user
// over `screen` and skips every dialog, notice and selection change once the
// screen is gone; the work it has started runs to its end.

#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/ui/track_record_screen_services.h"

#include <vector>

class QWidget;

namespace vlx {

// The entry menu's undo: a confirmation worded for the entry's kind, the
// undo, a result notice worded for the kind.
void undoOneEntry(QWidget* screen, const TrackRecordScreenServices& services, const TrackRecordEntry& entry);
// The Undo button and a group's undo item: undoes the whole selection, then
// empties it and shows a summary.
void undoSelectedEntries(QWidget* screen, const TrackRecordScreenServices& services);
// Ctrl+Z: the newest plain rename among `visible` that is not undone yet,
// together with the files that followed it, after a confirmation.
void undoLastRename(QWidget* screen, const TrackRecordScreenServices& services,
                    const std::vector<TrackRecordEntry>& visible);

// "Remove" and the Delete key: removes the selected entries from the history
// after the credential check and a confirmation, with an audit event.
void removeSelectedEntries(QWidget* screen, const TrackRecordScreenServices& services);
// "Export": the format dialog, then the file the user chooses
// (`services.chooseExportPath`).
void exportVisibleEntries(QWidget* screen, const TrackRecordScreenServices& services,
                          const std::vector<TrackRecordEntry>& visible);
// "Auto-clear": the settings of automatic clearing, and clearing now.
void openTrackRecordAutoClear(QWidget* screen, const TrackRecordScreenServices& services);

}  // namespace vlx
