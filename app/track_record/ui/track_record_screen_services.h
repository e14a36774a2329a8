#pragma once

#include "app/track_record/subtitle_link_hooks.h"
#include "app/track_record/ui/track_record_dialogs.h"

#include <QString>

#include <functional>
#include <memory>

namespace vlx {

class AuditLog;
class LibraryDatabase;
class LibraryRemoval;
class SettingsStore;
class TrackRecord;
class TrackRecordSelection;

namespace match_audit {
class ServerMatchRevertService;
}

// What the Track Record screen and the flows it starts work with; the shell
// fills it from the application's services. Each reference outlives the screen.
struct TrackRecordScreenServices {
    TrackRecord& trackRecord;
    TrackRecordSelection& selection;
    std::shared_ptr<LibraryDatabase> database;
    // Puts removed library rows back when a "library_remove" entry is undone.
    std::shared_ptr<LibraryRemoval> libraryRemoval;
    AuditLog& audit;
    SettingsStore& settings;
    // Puts a match changed on a media server back when a "server_match"
    // entry is undone.
    std::shared_ptr<const match_audit::ServerMatchRevertService> serverMatches = nullptr;
    // Lets the library rows that named a saved subtitle follow when its undo
    // takes it to the trash.
    SubtitleLinkHooks subtitleLinks = {};
    // Lays the chosen names over the Switching Yard's proposals again after
    // an undo put a chosen name back or took one off.
    std::function<void()> chosenNamesChanged = {};
    // Where "Export" writes: the platform's save dialog, starting at the
    // suggested file name; empty when the user cancels.
    std::function<QString(QWidget* parent, const QString& defaultName)> chooseExportPath =
        &chooseTrackRecordExportPath;
};

// The filters the screen opens with: "All" unless a caller presets one (the
// subtitle tools open it on their own source and type).
struct TrackRecordScreenFilters {
    QString source = QStringLiteral("All");
    QString changeType = QStringLiteral("All");
};

}  // namespace vlx
