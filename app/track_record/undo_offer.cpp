/*
 * Decides what an undo offers and says: the kind of an entry, whether its menu item shows, the
 * question before the undo and the notice after it. The code performs no undo and keeps no state;
 * it works from the entries and results passed in. For one entry, undoEntryKind picks the kind,
 * and undoConfirmation and singleUndoNotice choose their texts by it. For a selection,
 * undoableKindCounts sorts the entries into groups, from which the button label, the tooltip and
 * the server question are built, so the three agree. The last rename has its own question, notice
 * and choice of entry.
 */
#include "app/track_record/undo_offer.h"

#include "app/browse/movies/films_to_episodes.h"
#include "app/core/quoted_text.h"
#include "app/file_changes/later_changes_index.h"
#include "app/match_audit/server_match_change.h"
#include "app/track_record/conversion_entries.h"
#include "app/track_record/file_reversal.h"
#include "app/track_record/move_change_types.h"
#include "app/track_record/sidecar_entries.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/undo_file_products.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

bool isOneOf(const QString& type, std::initializer_list<QLatin1StringView> types) {
    return std::any_of(types.begin(), types.end(), [&type](QLatin1StringView one) { return type == one; });
}

bool isRenameType(const QString& type) {
    return isOneOf(type, {"rename"_L1, "pipeline_rename"_L1});
}
bool isSubtitleType(const QString& type) {
    return isOneOf(type, {"subtitle_offset"_L1, "subtitle_replace"_L1});
}

QString plural(int n, const QString& one, const QString& many) {
    return n == 1 ? one : many;
}

// One group of the Undo button: its count, its label (none for "other"), its
// tooltip phrase.
struct KindGroup {
    int count = 0;
    // Left empty in the group for other changes. Calling an empty std::function throws, so test it
    // before use.
    std::function<QString(int)> label;
    std::function<QString(int)> phrase;
};

// The order here is the order of the tooltip's phrases. The array size is fixed in the return
// type, so a new group needs the size raised, a count in UndoableKindCounts and a branch in
// undoableKindCounts.
std::array<KindGroup, 7> kindGroups(const UndoableKindCounts& counts) {
    return {{
        {counts.trash, [](int n) { return n == 1 ? u"Restore from trash"_s : u"Restore %1 from trash"_s.arg(n); },
         [](int n) { return u"put %1 back from the trash"_s.arg(n); }},
        {counts.renames, [](int n) { return n == 1 ? u"Undo rename"_s : u"Undo %1 renames"_s.arg(n); },
         [](int n) { return u"undo %1 %2"_s.arg(n).arg(plural(n, u"rename"_s, u"renames"_s)); }},
        {counts.moves, [](int n) { return n == 1 ? u"Undo move"_s : u"Undo %1 moves"_s.arg(n); },
         [](int n) { return u"move %1 back"_s.arg(n); }},
        {counts.subtitles, [](int n) { return n == 1 ? u"Restore subtitle"_s : u"Restore %1 subtitles"_s.arg(n); },
         [](int n) { return u"restore %1 %2 from backup"_s.arg(n).arg(plural(n, u"subtitle"_s, u"subtitles"_s)); }},
        {counts.serverMatches, [](int n) { return n == 1 ? u"Put the match back"_s : u"Put %1 matches back"_s.arg(n); },
         [](int n) { return u"put %1 %2 back on your server"_s.arg(n).arg(plural(n, u"match"_s, u"matches"_s)); }},
        {counts.libraryRemovals,
         [](int n) { return n == 1 ? u"Put back in the library"_s : u"Put %1 back in the library"_s.arg(n); },
         [](int n) { return u"put %1 back in the library"_s.arg(n); }},
        {counts.other,
         {},
         [](int n) { return u"revert %1 other %2"_s.arg(n).arg(plural(n, u"change"_s, u"changes"_s)); }},
    }};
}

// Uses a group's own label when that group holds the whole count, otherwise a general one. Two
// trash entries alone give "Restore 2 from trash"; with one rename added the total is 3, no group
// has 3, and the label is "Undo 3 changes".
QString countsLabel(const UndoableKindCounts& counts) {
    const int n = counts.total();
    // Zero has to leave here: an empty group would match it below, and the first would offer to
    // restore 0 from trash.
    if (n == 0) return u"Undo"_s;
    for (const KindGroup& group : kindGroups(counts)) {
        if (group.count != n) continue;
        if (group.label) return group.label(n);
        // A single change of a type no named group covers.
        if (n == 1) return u"Undo change"_s;
    }
    return u"Undo %1 changes"_s.arg(n);
}

// The tooltip's phrases after "Will "; empty when nothing counts.
QString countsPhrases(const UndoableKindCounts& counts) {
    QStringList phrases;
    for (const KindGroup& group : kindGroups(counts)) {
        if (group.count > 0) phrases.append(group.phrase(group.count));
    }
    return phrases.join(u", "_s);
}

// Builds the question from the match the server had before. An unreadable record, or one with
// neither a TMDB nor a TVDB id, yields an explanation in place of a question, as there is nothing
// to set the item back to.
QString serverMatchBody(const TrackRecordEntry& entry) {
    const auto record = match_audit::parseServerMatchChange(entry.details);
    if (!record) return u"This entry did not record what the server had before, so the match cannot be put back."_s;
    const QString server = record->serverName.isEmpty() ? record->serverType : record->serverName;
    if (record->prior.tmdbId || record->prior.tvdbId) {
        // One arg call with all three values fills the places in a single pass, so a %2 inside a
        // file name stays plain text. Chained calls would replace it.
        return u"Set %1 back to %2 on %3?\n\nIf you have changed this item on the server since, that change is "
               "overwritten. VLX cannot see edits made outside it."_s.arg(quoted(entry.newFileName),
                                                                          quoted(entry.originalFileName), server);
    }
    return u"%1 had no match for this before VLX set one, and VLX cannot un-match an item. Remove the match in %1 "
           "itself if you need to."_s.arg(server);
}

// Both texts name the backup by originalFileName and warn that the undo works on the whole file: a
// subtitle shifted twice loses both shifts when the first one is undone.
QString subtitleBody(const TrackRecordEntry& entry) {
    if (entry.changeType == "subtitle_replace"_L1) {
        return u"Put back the version of this subtitle that approving it in review replaced?\n\n%1\n\nIt is restored "
               "from %2, which stays on disk. Any later change to the same subtitle is undone with it, because the "
               "file goes back to how it was before this one."_s.arg(entry.targetPath, quoted(entry.originalFileName));
    }
    return u"Put this subtitle back the way it was before this timing change?\n\n%1\n\nIt is restored from %2, which "
           "stays on disk. Any later timing change to the same subtitle is undone with it, because the file goes "
           "back to how it was before this one."_s.arg(entry.targetPath, quoted(entry.originalFileName));
}

QString joinedMessages(const TrackRecordUndoResult& result, const QString& separator) {
    return result.messages.join(separator);
}

// Written later: the ids give the order of the changes, the times only whole seconds.
bool isNewer(const TrackRecordEntry& a, const TrackRecordEntry& b) {
    return a.id > b.id;
}

}  // namespace

// The order of the checks matters. Conversions are looked up in the whole list before the type
// tests below them, so an entry claimed there does not reach those tests, whatever its type. A
// type that no test claims ends as other.
UndoEntryKind undoEntryKind(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all) {
    const QString& type = entry.changeType;
    if (isSubtitleType(type)) return UndoEntryKind::subtitle;
    if (const auto conversion = conversionUndoKind(entry, all)) {
        return *conversion == ConversionUndoKind::original ? UndoEntryKind::conversionOriginal
                                                           : UndoEntryKind::conversionCopy;
    }
    if (type == "trash"_L1) return UndoEntryKind::trash;
    if (type == "server_match"_L1) return UndoEntryKind::serverMatch;
    if (type == "subtitle_rescue"_L1) return UndoEntryKind::rescuedSubtitle;
    if (isSavedFile(type)) return UndoEntryKind::savedFile;
    if (type == "photo_shrink"_L1) return UndoEntryKind::shrunkPhoto;
    if (type == "photo_convert"_L1) return UndoEntryKind::convertedPhoto;
    if (type == "library_remove"_L1) return UndoEntryKind::libraryRemoval;
    if (type == "title_override"_L1) return UndoEntryKind::name;
    if (type == "show_merge"_L1) return UndoEntryKind::showMerge;
    if (type == QLatin1String(kFilmToTvChange)) return UndoEntryKind::filmToTv;
    return UndoEntryKind::other;
}

// Refuses an entry already undone, one whose file is back where the undo would put it, and the
// types or reasons the menu leaves out. It needs the whole list, since later entries decide where
// the file is now.
bool undoOfferedFromMenu(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all) {
    if (entry.revertedAt) return false;
    if (movesAFile(entry.changeType)) {
        // The undo itself would only say the file is already back.
        const LaterChangesIndex later(all);
        // Say entry 5 renamed A to B and entry 8 renamed B to A. Following B past entry 5 ends at
        // A, the place entry 5 would restore to, so the undo is not offered. That place is carried
        // through later folder renames as well, or one folder under its old and new names would
        // look like two places. When the trail ends in a refusal the item stays on offer.
        const FollowedPlace now = later.follow(entry.targetPath, entry.id);
        if (!now.refusal && now.path == later.underRenamedFolders(placeToRestoreTo(entry), entry.id)) return false;
    }
    // A file the program swept aside for a workflow hold has no place of its
    // own to go back to: its undo could never succeed.
    if (entry.changeType == "workflow_hold_swept"_L1) return false;
    if (entry.changeType == "title_override"_L1) {
        const auto journal = readMatchJournalEntry(entry.details);
        if (journal && journal->reason == "rematch"_L1) return false;
    }
    return true;
}

// Fills one UndoConfirmation per kind. The values are positional: kind, menu text, question title,
// body, confirm button, and a flag that is true for subtitles alone. Keep that order, because four
// of them are strings and a swap would still compile.
UndoConfirmation undoConfirmation(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all) {
    const QString original = quoted(entry.originalFileName);
    const QString fresh = quoted(entry.newFileName);
    const QString& folder = entry.sourceDirectory;
    const UndoEntryKind kind = undoEntryKind(entry, all);
    UndoConfirmation asked;
    // There is no default case, so a new kind without its own case would come back as a
    // confirmation with no text.
    switch (kind) {
        case UndoEntryKind::subtitle:
            asked = {
                kind, u"Restore from backup…"_s, u"Restore subtitle from backup?"_s, subtitleBody(entry), u"Restore"_s,
                true};
            break;
        case UndoEntryKind::conversionOriginal:
            asked = {
                kind,
                u"Put the original back…"_s,
                u"Put the original back?"_s,
                u"Put the original %1 back in %2? The converted file goes to the VLX trash."_s.arg(original, folder),
                u"Put it back"_s,
                false};
            break;
        case UndoEntryKind::conversionCopy:
            asked = {kind,
                     u"Remove the converted copy…"_s,
                     u"Remove the converted copy?"_s,
                     u"Move the converted copy %1 to the VLX trash? %2 is not touched."_s.arg(fresh, original),
                     u"Remove"_s,
                     false};
            break;
        case UndoEntryKind::trash:
            asked = {kind,
                     u"Restore from trash…"_s,
                     u"Restore from trash?"_s,
                     u"Put %1 back in %2?"_s.arg(original, folder),
                     u"Restore"_s,
                     false};
            break;
        case UndoEntryKind::serverMatch:
            asked = {kind,
                     u"Put the match back on the server…"_s,
                     u"Put the match back?"_s,
                     serverMatchBody(entry),
                     u"Put it back"_s,
                     false};
            break;
        // Here sourceDirectory is where the subtitle was saved and originalFileName the copy it
        // came from, unlike a trash entry, where they name the folder and the file to restore.
        case UndoEntryKind::rescuedSubtitle:
            asked = {kind,
                     u"Remove the saved subtitle…"_s,
                     u"Remove the saved subtitle?"_s,
                     u"Move %1 from %2 to the VLX trash? It was saved there from %3 before that copy went to the "
                     "trash."_s.arg(fresh, folder, original),
                     u"Undo"_s,
                     false};
            break;
        case UndoEntryKind::savedFile:
            asked = {kind,
                     u"Remove the saved file…"_s,
                     u"Remove the saved file?"_s,
                     u"Move %1 from %2 to the VLX trash? VLX saved it there; if it has changed since, it stays."_s.arg(
                         fresh, folder),
                     u"Remove"_s,
                     false};
            break;
        case UndoEntryKind::shrunkPhoto:
            asked = {kind,
                     u"Put the original photo back…"_s,
                     u"Put the original photo back?"_s,
                     u"Put %1 back as it was? The smaller %2 goes to the trash."_s.arg(original, fresh),
                     u"Put it back"_s,
                     false};
            break;
        case UndoEntryKind::convertedPhoto:
            asked = {kind,
                     u"Remove the converted copy…"_s,
                     u"Remove the converted copy?"_s,
                     u"Move %1 to the trash? %2 is not touched."_s.arg(fresh, original),
                     u"Remove"_s,
                     false};
            break;
        case UndoEntryKind::libraryRemoval:
            asked = {kind,
                     u"Put back in the library…"_s,
                     u"Put it back in the library?"_s,
                     u"Put %1 back in the library as it was before it was removed? It comes off Scan Exclusions "
                     "too, so scans include it again. The file itself never moved."_s.arg(original),
                     u"Put it back"_s,
                     false};
            break;
        // originalFileName and newFileName hold titles here, not file names, which is why the text
        // says that nothing on disk changes.
        case UndoEntryKind::name:
            asked = {kind,
                     u"Put the old name back…"_s,
                     u"Put the old name back?"_s,
                     u"Call it %1 again instead of %2? Nothing on disk changes; files already renamed or organized "
                     "keep their names until you rename them again."_s.arg(original, fresh),
                     u"Put it back"_s,
                     false};
            break;
        case UndoEntryKind::showMerge:
            asked = {kind,
                     u"Separate the shows again…"_s,
                     u"Separate the shows again?"_s,
                     u"Give the episodes merged into %1 their own show names and matches back (%2)? Episodes "
                     "changed since keep their change. No files move."_s.arg(fresh, entry.originalFileName),
                     u"Put it back"_s,
                     false};
            break;
        case UndoEntryKind::filmToTv:
            asked = {kind,
                     u"Put back in Movies…"_s,
                     u"Put it back in Movies?"_s,
                     u"Put %1 back in Movies as before the change to %2, matches included? The TV episodes "
                     "the change made leave TV Shows. No files move."_s.arg(original, fresh),
                     u"Put it back"_s,
                     false};
            break;
        case UndoEntryKind::other:
            asked = {kind,
                     u"Undo this change…"_s,
                     u"Undo this change?"_s,
                     u"Put %1 back to %2?"_s.arg(fresh, original),
                     u"Undo"_s,
                     false};
            break;
    }
    return asked;
}

// Puts each selected entry not yet undone into exactly one group, so the group counts add up to
// the number of such entries; countsLabel relies on that. Groups go by changeType rather than
// UndoEntryKind, so a name change or a show merge counts as other, though each has its own
// question when undone alone.
UndoableKindCounts undoableKindCounts(const std::vector<TrackRecordEntry>& entries, const QSet<qint64>& selection) {
    UndoableKindCounts counts;
    for (const TrackRecordEntry& entry : entries) {
        if (entry.revertedAt || !selection.contains(entry.id)) continue;
        const QString& type = entry.changeType;
        if (type == "trash"_L1) {
            ++counts.trash;
        } else if (isRenameType(type)) {
            ++counts.renames;
        } else if (isMoveType(type)) {
            ++counts.moves;
        } else if (isSubtitleType(type)) {
            ++counts.subtitles;
        } else if (type == "server_match"_L1) {
            ++counts.serverMatches;
        } else if (type == "library_remove"_L1) {
            ++counts.libraryRemovals;
        } else {
            ++counts.other;
        }
    }
    return counts;
}

// Selected ids that are not among the visible entries add nothing, so a selection of hidden or
// undone rows reads "Undo", the same as no selection.
QString undoButtonLabel(const std::vector<TrackRecordEntry>& visible, const QSet<qint64>& selection) {
    if (selection.isEmpty()) return u"Undo"_s;
    return countsLabel(undoableKindCounts(visible, selection));
}

// Two trash entries and one rename read "Will put 2 back from the trash, undo 1 rename". A
// selection with nothing left to undo gets its own text, so it can be told from no selection.
QString undoButtonTooltip(const std::vector<TrackRecordEntry>& visible, const QSet<qint64>& selection) {
    if (selection.isEmpty()) return u"Select rows to undo them"_s;
    const QString phrases = countsPhrases(undoableKindCounts(visible, selection));
    return phrases.isEmpty() ? u"Nothing selected can be undone"_s : u"Will "_s + phrases;
}

// Gives none when the selection holds no server match left to undo. With one match and two renames
// the title is "Undo 3 changes?" and the body starts "Will undo 2 renames, put 1 match back on
// your server."
std::optional<UndoConfirmation> serverMatchUndoConfirmation(const std::vector<TrackRecordEntry>& entries,
                                                            const QSet<qint64>& selection) {
    const UndoableKindCounts counts = undoableKindCounts(entries, selection);
    if (counts.serverMatches == 0) return std::nullopt;
    UndoConfirmation asked;
    asked.title = countsLabel(counts) + u'?';
    asked.body = u"Will "_s + countsPhrases(counts) + u'.';
    asked.body +=
        u"\n\nIf you have changed %1 on the server since, that change is overwritten. VLX cannot see "
        "edits made outside it."_s.arg(plural(counts.serverMatches, u"that item"_s, u"those items"_s));
    asked.confirmButton = u"Undo"_s;
    return asked;
}

// One following file gives "The file renamed with it goes back too.", three give "The 3 files
// renamed with it go back too." Noun and verb are chosen separately and must stay in step.
UndoConfirmation lastRenameConfirmation(const TrackRecordEntry& entry, int followingFiles) {
    UndoConfirmation asked;
    asked.kind = UndoEntryKind::other;
    asked.title = u"Undo last rename?"_s;
    asked.body = u"Put %1 back to %2?"_s.arg(quoted(entry.newFileName), quoted(entry.originalFileName));
    if (followingFiles > 0) {
        asked.body += u"\n\n%1 renamed with it %2 back too."_s.arg(
            plural(followingFiles, u"The file"_s, u"The %1 files"_s.arg(followingFiles)),
            plural(followingFiles, u"goes"_s, u"go"_s));
    }
    asked.confirmButton = u"Undo"_s;
    return asked;
}

// The kind picks the title of a success. A result with no undone change is an error whatever the
// kind, so that test comes first. The kind is passed in because working it out needs the whole
// list of entries.
UndoNoticeText singleUndoNotice(UndoEntryKind kind, const TrackRecordEntry& entry,
                                const TrackRecordUndoResult& result) {
    UndoNoticeText notice;
    if (result.undone == 0) {
        notice.severity = UndoNoticeSeverity::error;
        notice.title = u"Could not put it back"_s;
        notice.errorText = joinedMessages(result, u"\n"_s);
        notice.tallLayout = !result.messages.isEmpty();
        return notice;
    }
    notice.severity = UndoNoticeSeverity::success;
    switch (kind) {
        case UndoEntryKind::subtitle:
            notice.title = u"Subtitle restored"_s;
            break;
        case UndoEntryKind::serverMatch:
            notice.title = u"Match put back on the server"_s;
            break;
        case UndoEntryKind::libraryRemoval:
            notice.title = u"Back in the library"_s;
            // Messages replace the usual sentence instead of joining it, so the claim about Scan
            // exclusions appears when nothing was reported.
            notice.body = result.messages.isEmpty() ? u"It is off Scan exclusions, so scans include it again."_s
                                                    : joinedMessages(result, u" "_s);
            break;
        case UndoEntryKind::name:
            notice.title = u"Called %1 again"_s.arg(quoted(entry.originalFileName));
            break;
        case UndoEntryKind::showMerge:
            notice.title = u"Shows separated again"_s;
            break;
        case UndoEntryKind::filmToTv:
            notice.title = u"Back in Movies"_s;
            // One entry can cover several films and is marked undone once one is back, so a
            // success may still carry the sentences about the others.
            if (!result.messages.isEmpty()) notice.body = joinedMessages(result, u" "_s);
            break;
        default:
            notice.title = u"Change reverted"_s;
            break;
    }
    return notice;
}

// The total is the undone count plus the message count, so 3 undone with 2 messages read "Undid 3
// of 5" as a warning. With no undone change the messages make it an error.
UndoNoticeText selectionUndoNotice(const TrackRecordUndoResult& result) {
    const int a = result.undone;
    const auto m = static_cast<int>(result.messages.size());
    UndoNoticeText notice;
    if (a > 0 && m > 0) {
        notice.title = u"Undid %1 of %2"_s.arg(a).arg(a + m);
    } else if (a > 0) {
        notice.title = u"Undone"_s;
    } else {
        notice.title = u"Nothing was undone"_s;
    }
    if (m > 0) {
        notice.errorText = joinedMessages(result, u"\n"_s);
        notice.severity = a > 0 ? UndoNoticeSeverity::warning : UndoNoticeSeverity::error;
        notice.tallLayout = true;
    } else if (a == 0) {
        notice.body = u"Nothing selected was waiting to be undone."_s;
        notice.severity = UndoNoticeSeverity::information;
    } else {
        if (a > 1) notice.body = u"All %1 changes were undone."_s.arg(a);
        notice.severity = UndoNoticeSeverity::success;
    }
    return notice;
}

UndoNoticeText lastRenameUndoNotice(const TrackRecordEntry& entry, const TrackRecordUndoResult& result) {
    UndoNoticeText notice;
    const int a = result.undone;
    const auto m = static_cast<int>(result.messages.size());
    if (a == 0) {
        notice.severity = UndoNoticeSeverity::error;
        // The reasons go into the title here, joined by commas, and errorText stays empty, unlike
        // in the other two notices.
        notice.title = u"Undo failed: "_s + joinedMessages(result, u", "_s);
    } else if (m > 0) {
        // The file and the sidecars that followed it went back only in part.
        notice.severity = UndoNoticeSeverity::warning;
        // The undone count takes the file and its sidecars together: 2 put back and one message
        // read "Undid 2 of 3".
        notice.title = u"Undid %1 of %2"_s.arg(a).arg(a + m);
        notice.errorText = joinedMessages(result, u"\n"_s);
        notice.tallLayout = true;
    } else {
        notice.severity = UndoNoticeSeverity::success;
        notice.title = u"Put %1 back to %2"_s.arg(quoted(entry.newFileName), quoted(entry.originalFileName));
    }
    return notice;
}

// Finds the newest plain rename not yet undone, by id, so the order in which the list is shown
// does not matter. A pipeline rename is not picked, though the button counts it among the renames.
std::optional<TrackRecordEntry> lastUndoableRename(const std::vector<TrackRecordEntry>& visible) {
    const TrackRecordEntry* newest = nullptr;
    for (const TrackRecordEntry& entry : visible) {
        if (entry.changeType != "rename"_L1 || entry.revertedAt) continue;
        if (newest == nullptr || isNewer(entry, *newest)) newest = &entry;
    }
    if (newest == nullptr) return std::nullopt;
    // A sidecar is recorded after the file it followed: Ctrl+Z takes the file,
    // and the sidecars go back with it.
    if (auto file = followedFileEntry(*newest, visible); file && file->changeType == "rename"_L1) return file;
    // Reached when the newest rename followed no file found in the list, or followed one whose
    // entry is not a plain rename.
    return *newest;
}

}  // namespace vlx
