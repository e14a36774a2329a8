#pragma once

// What the Track Record screen offers to undo and how it words it: the Undo
// button's label and tooltip for a selection, the kind of a single entry with
// its menu item and confirmation, and the notices after an undo. Pure texts:
// the screen and its flows show them.

#include "app/db/tables/track_record_audit_log.h"
#include "app/rename/track_record/undo_dispatcher.h"

#include <QSet>
#include <QString>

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
    shrunkPhoto,
    convertedPhoto,
    libraryRemoval,
    name,
    showMerge,
    other,
};
UndoEntryKind undoEntryKind(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all);

// Whether an entry's menu offers its undo: not when it is undone already, nor
// for a name change that a rematch made.
bool undoOfferedFromMenu(const TrackRecordEntry& entry);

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

// The Undo button for the selected ones among the visible entries.
QString undoButtonLabel(const std::vector<TrackRecordEntry>& visible, const QSet<qint64>& selection);
QString undoButtonTooltip(const std::vector<TrackRecordEntry>& visible, const QSet<qint64>& selection);

// A notice after an undo.
enum class UndoNoticeSeverity { information, success, warning, error };
struct UndoNoticeText {
    UndoNoticeSeverity severity = UndoNoticeSeverity::information;
    QString title;
    QString body;           // plain text; empty for none
    QString errorText;      // the messages for copying (small type, at most six lines); empty for none
    bool tallLayout = false;
};
// After undoing one entry of `kind` from its menu.
UndoNoticeText singleUndoNotice(UndoEntryKind kind, const TrackRecordEntry& entry, const TrackRecordUndoResult& result);
// After undoing the selection.
UndoNoticeText selectionUndoNotice(const TrackRecordUndoResult& result);
// After Ctrl+Z undid (or failed to undo) `entry`.
UndoNoticeText lastRenameUndoNotice(const TrackRecordEntry& entry, const TrackRecordUndoResult& result);

// The entry Ctrl+Z undoes: the newest visible "rename" not undone yet.
std::optional<TrackRecordEntry> lastUndoableRename(const std::vector<TrackRecordEntry>& visible);

}  // namespace vlx
