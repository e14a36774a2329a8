#pragma once

// What the Track Record screen offers to undo and how it words it: the Undo
// button's label and tooltip for a selection, the kind of a single entry with
// its menu item and confirmation, and the notices after an undo. Pure texts:
// the screen and its flows show them.

#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/undo_dispatcher.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The kind of one entry as its own undo words it; the first that matches, in
// this order.
enum class UndoEntryKind {
    subtitle,
    conversionOriginal,
    conversionCopy,
    trash,
    serverMatch,
    rescuedSubtitle,
    savedFile,
    shrunkPhoto,
    convertedPhoto,
    libraryRemoval,
    name,
    showMerge,
    filmToTv,
    other,
};
UndoEntryKind undoEntryKind(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all);

// Whether an entry's menu offers its undo: not when it is undone already, nor
// for a name change that a rematch made, nor for a file that a later change
// among `all` (a restore from the trash, a rename back) already put where
// the entry says it was.
bool undoOfferedFromMenu(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all);

// The entry menu's undo item and the confirmation it asks.
struct UndoConfirmation {
    UndoEntryKind kind = UndoEntryKind::other;
    QString menuItem;
    QString title;
    QString body;
    QString confirmButton;
    bool usesTrackRecordIcon = false;  // the subtitle kind; every other kind shows the undo icon
};
UndoConfirmation undoConfirmation(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all);

// The selected entries, not undone yet, that the Undo button would undo, by
// the group of their change type.
struct UndoableKindCounts {
    int trash = 0;
    int renames = 0;
    int moves = 0;
    int subtitles = 0;
    int serverMatches = 0;
    int libraryRemovals = 0;
    int other = 0;
    int total() const { return trash + renames + moves + subtitles + serverMatches + libraryRemovals + other; }
};
UndoableKindCounts undoableKindCounts(const std::vector<TrackRecordEntry>& entries, const QSet<qint64>& selection);

// The Undo button for the selected ones among the visible entries.
QString undoButtonLabel(const std::vector<TrackRecordEntry>& visible, const QSet<qint64>& selection);
QString undoButtonTooltip(const std::vector<TrackRecordEntry>& visible, const QSet<qint64>& selection);

// The question an undo of the selection asks before it puts matches back on a
// media server: the counts of what it undoes among `entries` and the warning
// that an edit made on the server since is overwritten. None when no server
// match is among them: the rest of a selection goes back without a question.
std::optional<UndoConfirmation> serverMatchUndoConfirmation(const std::vector<TrackRecordEntry>& entries,
                                                            const QSet<qint64>& selection);

// Ctrl+Z's question for `entry`, which takes `followingFiles` sidecars back
// with it.
UndoConfirmation lastRenameConfirmation(const TrackRecordEntry& entry, int followingFiles);

// A notice after an undo.
enum class UndoNoticeSeverity { information, success, warning, error };
struct UndoNoticeText {
    UndoNoticeSeverity severity = UndoNoticeSeverity::information;
    QString title;
    QString body;       // plain text; empty for none
    QString errorText;  // the messages for copying (small type, at most six lines); empty for none
    bool tallLayout = false;
};
// After undoing one entry of `kind` from its menu.
UndoNoticeText singleUndoNotice(UndoEntryKind kind, const TrackRecordEntry& entry, const TrackRecordUndoResult& result);
// After undoing the selection.
UndoNoticeText selectionUndoNotice(const TrackRecordUndoResult& result);
// After Ctrl+Z undid (or failed to undo) `entry`.
UndoNoticeText lastRenameUndoNotice(const TrackRecordEntry& entry, const TrackRecordUndoResult& result);

// The entry Ctrl+Z undoes: the newest visible "rename" not undone yet, or,
// when that is the entry of a sidecar, the visible file it followed.
std::optional<TrackRecordEntry> lastUndoableRename(const std::vector<TrackRecordEntry>& visible);

}  // namespace vlx
