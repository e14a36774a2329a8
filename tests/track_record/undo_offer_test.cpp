// What the Track Record screen offers to undo and how it words it: the Undo
// button for a selection, the question before a multi-entry undo, each kind's
// menu item and confirmation, the notices after an undo, and the rename that
// Ctrl+Z takes back together with the sidecars that followed it.
#include "app/track_record/undo_offer.h"
#include "app/track_record/sidecar_entries.h"

#include <QDateTime>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Every moment counts from one fixed UTC start, 10:00, so results depend neither on the running
// clock nor on the local time zone; minute(100), for example, is 11:40 the same day.
QDateTime minute(int n) {
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).addSecs(60 * n);
}

// The id goes into both paths and both file names, so entries with different ids share no path
// unless a test sets one by hand. Expected texts lean on this: id 1 always reads "old 1.mkv"
// before the change and "new 1.mkv" after it. Details, batch and undo time stay unset, so a fresh
// entry counts as active, and entries built without a time all share minute 0.
TrackRecordEntry entryOf(qint64 id, const QString& type, int when = 0) {
    TrackRecordEntry entry;
    entry.id = id;
    entry.changeType = type;
    entry.sourcePath = u"/lib/Films/old %1.mkv"_s.arg(id);
    entry.targetPath = u"/lib/Films/new %1.mkv"_s.arg(id);
    entry.originalFileName = u"old %1.mkv"_s.arg(id);
    entry.newFileName = u"new %1.mkv"_s.arg(id);
    entry.sourceDirectory = u"/lib/Films"_s;
    entry.changedAt = minute(when);
    entry.source = u"Switching Yard"_s;
    return entry;
}

// Takes its entry by value, so the caller's own stays active and one test can use both states.
// Minute 100 lies after every change time used here, the largest being 7, so no entry is undone
// before it was made.
TrackRecordEntry markedUndone(TrackRecordEntry entry) {
    entry.revertedAt = minute(100);
    return entry;
}

// The text is stored as given and not parsed, which lets a test hand in broken JSON as easily as a
// proper record.
TrackRecordEntry withDetails(TrackRecordEntry entry, const QString& details) {
    entry.details = details;
    return entry;
}

QSet<qint64> idSetOf(const std::vector<TrackRecordEntry>& entries) {
    QSet<qint64> ids;
    for (const TrackRecordEntry& entry : entries) ids.insert(entry.id);
    return ids;
}

// The selected entries serve twice in each case: as rows of the list and as the source of the
// selected ids.
struct ButtonCase {
    const char* name;
    std::vector<TrackRecordEntry> selected;
    QString label;
    QString tooltip;
};

TEST(UndoOfferTest, UndoButtonNamesWhatTheSelectionWouldUndo) {
    // A selection within one group gets that group's own label, while a mixed one falls back to a
    // plain count. Two renames, one pipeline_rename and one move give "Undo 4 changes", and the
    // tooltip splits that into 3 renames and 1 move because pipeline_rename counts as a rename.
    // The case with every group lists its entries in the reverse of the tooltip's order, which
    // shows that the wording follows a fixed order and not that of the rows. Undone entries add
    // nothing to either text.
    const std::vector<ButtonCase> cases = {
        {"three renames and a move",
         {entryOf(1, u"rename"_s), entryOf(2, u"rename"_s), entryOf(3, u"pipeline_rename"_s), entryOf(4, u"move"_s)},
         u"Undo 4 changes"_s,
         u"Will undo 3 renames, move 1 back"_s},
        {"one trash entry", {entryOf(1, u"trash"_s)}, u"Restore from trash"_s, u"Will put 1 back from the trash"_s},
        {"two trash entries",
         {entryOf(1, u"trash"_s), entryOf(2, u"trash"_s)},
         u"Restore 2 from trash"_s,
         u"Will put 2 back from the trash"_s},
        {"one rename", {entryOf(1, u"rename"_s)}, u"Undo rename"_s, u"Will undo 1 rename"_s},
        {"two moves of kinds of their own",
         {entryOf(1, u"watchfolder_move"_s), entryOf(2, u"pipeline_move"_s)},
         u"Undo 2 moves"_s,
         u"Will move 2 back"_s},
        {"two subtitles",
         {entryOf(1, u"subtitle_offset"_s), entryOf(2, u"subtitle_replace"_s)},
         u"Restore 2 subtitles"_s,
         u"Will restore 2 subtitles from backup"_s},
        {"one server match",
         {entryOf(1, u"server_match"_s)},
         u"Put the match back"_s,
         u"Will put 1 match back on your server"_s},
        {"three server matches",
         {entryOf(1, u"server_match"_s), entryOf(2, u"server_match"_s), entryOf(3, u"server_match"_s)},
         u"Put 3 matches back"_s,
         u"Will put 3 matches back on your server"_s},
        {"two library removals",
         {entryOf(1, u"library_remove"_s), entryOf(2, u"library_remove"_s)},
         u"Put 2 back in the library"_s,
         u"Will put 2 back in the library"_s},
        {"one change of no named group",
         {entryOf(1, u"folder_rename"_s)},
         u"Undo change"_s,
         u"Will revert 1 other change"_s},
        {"two changes of no named group",
         {entryOf(1, u"folder_rename"_s), entryOf(2, u"show_merge"_s)},
         u"Undo 2 changes"_s,
         u"Will revert 2 other changes"_s},
        {"every group in the table's order",
         {entryOf(1, u"title_override"_s), entryOf(2, u"library_remove"_s), entryOf(3, u"server_match"_s),
          entryOf(4, u"subtitle_offset"_s), entryOf(5, u"move"_s), entryOf(6, u"rename"_s), entryOf(7, u"trash"_s)},
         u"Undo 7 changes"_s,
         u"Will put 1 back from the trash, undo 1 rename, move 1 back, restore 1 subtitle from backup, put 1 match "
         "back on your server, put 1 back in the library, revert 1 other change"_s},
        {"only entries already undone",
         {markedUndone(entryOf(1, u"rename"_s)), markedUndone(entryOf(2, u"trash"_s))},
         u"Undo"_s,
         u"Nothing selected can be undone"_s},
        {"an undone one beside an active one",
         {markedUndone(entryOf(1, u"rename"_s)), entryOf(2, u"rename"_s)},
         u"Undo rename"_s,
         u"Will undo 1 rename"_s},
    };
    // Label and tooltip are checked on the same input because both have to count the same entries;
    // a label for 4 changes over a tooltip that adds up to 3 would mislead.
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QSet<qint64> selection = idSetOf(c.selected);
        std::vector<TrackRecordEntry> visible = c.selected;
        // Without this extra row, code that counted the whole list instead of the selection would
        // still pass. Id 99 is clear of the ids used in the cases, so it cannot be selected by
        // accident.
        visible.push_back(entryOf(99, u"rename"_s));  // visible, not selected
        EXPECT_EQ(undoButtonLabel(visible, selection), c.label);
        EXPECT_EQ(undoButtonTooltip(visible, selection), c.tooltip);
    }
}

TEST(UndoOfferTest, UndoButtonCountsOnlyTheVisibleSelectedEntries) {
    const std::vector<TrackRecordEntry> visible = {entryOf(1, u"rename"_s), entryOf(2, u"move"_s)};
    // An empty selection and one with nothing to undo share the label "Undo" but differ in the
    // tooltip: the first tells the user to select rows, the second says that the selected rows
    // offer nothing.
    EXPECT_EQ(undoButtonLabel(visible, {}), u"Undo"_s);
    EXPECT_EQ(undoButtonTooltip(visible, {}), u"Select rows to undo them"_s);
    // Entry 7 is selected but filtered out of the list.
    EXPECT_EQ(undoButtonLabel(visible, {1, 7}), u"Undo rename"_s);
    // Id 7 matches no row, so nothing is counted, yet the selection itself is not empty. That is
    // why the tooltip below is not the hint to select rows.
    EXPECT_EQ(undoButtonLabel(visible, {7}), u"Undo"_s);
    EXPECT_EQ(undoButtonTooltip(visible, {7}), u"Nothing selected can be undone"_s);
}

TEST(UndoOfferTest, UndoOfTheSelectionAsksOnlyWhenAMatchGoesBackToAServer) {
    // Ids 4 and 6 are both server matches and differ in that 6 is already undone, so the checks
    // below can tell a match that would be sent to the server from one that would not.
    const std::vector<TrackRecordEntry> entries = {entryOf(1, u"rename"_s), entryOf(2, u"rename"_s),
                                                   entryOf(3, u"move"_s), entryOf(4, u"server_match"_s),
                                                   markedUndone(entryOf(6, u"server_match"_s))};
    // An empty result means that the undo goes ahead without asking.
    EXPECT_FALSE(serverMatchUndoConfirmation(entries, {1}));
    EXPECT_FALSE(serverMatchUndoConfirmation(entries, {1, 2, 3})) << "many plain changes go without a question";
    EXPECT_FALSE(serverMatchUndoConfirmation(entries, {1, 6})) << "an undone server match adds nothing to ask about";

    const auto withServer = serverMatchUndoConfirmation(entries, {1, 4});
    // ASSERT rather than EXPECT, because the lines after it dereference the optional; a failure
    // has to end the test here instead of reading an empty value.
    ASSERT_TRUE(withServer);
    EXPECT_EQ(withServer->title, u"Undo 2 changes?"_s);
    // The first sentence is the button's tooltip for the same selection with a full stop added, so
    // the question and the button describe the same work. The warning about overwriting follows
    // after a blank line.
    EXPECT_EQ(withServer->body,
              u"Will undo 1 rename, put 1 match back on your server.\n\nIf you have changed that "
              "item on the server since, that change is overwritten. VLX cannot see edits made "
              "outside it."_s);
    EXPECT_EQ(withServer->confirmButton, u"Undo"_s);

    const auto serverAlone = serverMatchUndoConfirmation(entries, {4});
    ASSERT_TRUE(serverAlone) << "a server match alone is asked about too: it overwrites what the server has";
    // The title is the button's label with a question mark: one match gives "Put the match back?",
    // while the rename and match above give "Undo 2 changes?".
    EXPECT_EQ(serverAlone->title, u"Put the match back?"_s);
}

// One row per change type, holding the kind it maps to and the four texts the user sees for it.
// Several types may share a kind, as the three that map to savedFile do.
struct KindCase {
    QString type;
    UndoEntryKind kind;
    QString menuItem;
    QString title;
    QString body;
    QString button;
};

TEST(UndoOfferTest, EachKindHasItsOwnMenuItemAndQuestion) {
    // A type's prefix does not settle its kind: subtitle_generate is a savedFile and not a
    // subtitle, and transcode-delete-original ends up as other although transcode-create has a
    // kind of its own. A type that gets the kind other still receives a usable question, built
    // from its two file names. All bodies are written for the entry with id 1, hence "old 1.mkv"
    // and "new 1.mkv" throughout.
    const std::vector<KindCase> cases = {
        {u"trash"_s, UndoEntryKind::trash, u"Restore from trash…"_s, u"Restore from trash?"_s,
         u"Put \"old 1.mkv\" back in /lib/Films?"_s, u"Restore"_s},
        {u"transcode-create"_s, UndoEntryKind::conversionCopy, u"Remove the converted copy…"_s,
         u"Remove the converted copy?"_s,
         u"Move the converted copy \"new 1.mkv\" to the VLX trash? \"old 1.mkv\" is not touched."_s, u"Remove"_s},
        {u"transcode-archive-original"_s, UndoEntryKind::conversionOriginal, u"Put the original back…"_s,
         u"Put the original back?"_s,
         u"Put the original \"old 1.mkv\" back in /lib/Films? The converted file goes to the VLX trash."_s,
         u"Put it back"_s},
        {u"subtitle_rescue"_s, UndoEntryKind::rescuedSubtitle, u"Remove the saved subtitle…"_s,
         u"Remove the saved subtitle?"_s,
         u"Move \"new 1.mkv\" from /lib/Films to the VLX trash? It was saved there from \"old 1.mkv\" before that "
         "copy went to the trash."_s,
         u"Undo"_s},
        {u"subtitle_generate"_s, UndoEntryKind::savedFile, u"Remove the saved file…"_s, u"Remove the saved file?"_s,
         u"Move \"new 1.mkv\" from /lib/Films to the VLX trash? VLX saved it there; if it has changed since, it "
         "stays."_s,
         u"Remove"_s},
        {u"transcode-extract-subtitle"_s, UndoEntryKind::savedFile, u"Remove the saved file…"_s,
         u"Remove the saved file?"_s,
         u"Move \"new 1.mkv\" from /lib/Films to the VLX trash? VLX saved it there; if it has changed since, it "
         "stays."_s,
         u"Remove"_s},
        {u"nfo_write"_s, UndoEntryKind::savedFile, u"Remove the saved file…"_s, u"Remove the saved file?"_s,
         u"Move \"new 1.mkv\" from /lib/Films to the VLX trash? VLX saved it there; if it has changed since, it "
         "stays."_s,
         u"Remove"_s},
        {u"photo_shrink"_s, UndoEntryKind::shrunkPhoto, u"Put the original photo back…"_s,
         u"Put the original photo back?"_s,
         u"Put \"old 1.mkv\" back as it was? The smaller \"new 1.mkv\" goes to the trash."_s, u"Put it back"_s},
        {u"photo_convert"_s, UndoEntryKind::convertedPhoto, u"Remove the converted copy…"_s,
         u"Remove the converted copy?"_s, u"Move \"new 1.mkv\" to the trash? \"old 1.mkv\" is not touched."_s,
         u"Remove"_s},
        {u"library_remove"_s, UndoEntryKind::libraryRemoval, u"Put back in the library…"_s,
         u"Put it back in the library?"_s,
         u"Put \"old 1.mkv\" back in the library as it was before it was removed? It comes off Scan Exclusions too, "
         "so scans include it again. The file itself never moved."_s,
         u"Put it back"_s},
        {u"title_override"_s, UndoEntryKind::name, u"Put the old name back…"_s, u"Put the old name back?"_s,
         u"Call it \"old 1.mkv\" again instead of \"new 1.mkv\"? Nothing on disk changes; files already renamed or "
         "organized keep their names until you rename them again."_s,
         u"Put it back"_s},
        {u"show_merge"_s, UndoEntryKind::showMerge, u"Separate the shows again…"_s, u"Separate the shows again?"_s,
         u"Give the episodes merged into \"new 1.mkv\" their own show names and matches back (old 1.mkv)? Episodes "
         "changed since keep their change. No files move."_s,
         u"Put it back"_s},
        {u"film_to_tv"_s, UndoEntryKind::filmToTv, u"Put back in Movies…"_s, u"Put it back in Movies?"_s,
         u"Put \"old 1.mkv\" back in Movies as before the change to \"new 1.mkv\", matches included? The TV "
         "episodes the change made leave TV Shows. No files move."_s,
         u"Put it back"_s},
        {u"rename"_s, UndoEntryKind::other, u"Undo this change…"_s, u"Undo this change?"_s,
         u"Put \"new 1.mkv\" back to \"old 1.mkv\"?"_s, u"Undo"_s},
        {u"transcode-delete-original"_s, UndoEntryKind::other, u"Undo this change…"_s, u"Undo this change?"_s,
         u"Put \"new 1.mkv\" back to \"old 1.mkv\"?"_s, u"Undo"_s},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        const TrackRecordEntry entry = entryOf(1, c.type);
        // The second argument is the list of entries to judge this one against. Holding just the
        // entry itself, it contains no later change that could affect the answer.
        const UndoConfirmation asked = undoConfirmation(entry, {entry});
        EXPECT_EQ(asked.kind, c.kind);
        // The kind is available on its own and as part of the confirmation. Both have to agree,
        // since the notice after an undo is chosen by kind as well.
        EXPECT_EQ(undoEntryKind(entry, {entry}), c.kind);
        EXPECT_EQ(asked.menuItem, c.menuItem);
        EXPECT_EQ(asked.title, c.title);
        EXPECT_EQ(asked.body, c.body);
        EXPECT_EQ(asked.confirmButton, c.button);
        // The flag stays off for each kind in this table; the subtitle question in the next test
        // is the one that turns it on.
        EXPECT_FALSE(asked.usesTrackRecordIcon);
    }
}

TEST(UndoOfferTest, SubtitleQuestionsNameTheSubtitleAndItsBackup) {
    // The question takes the subtitle's full path from targetPath and the backup's name from
    // originalFileName, so both are replaced with values that look like a real subtitle and its
    // .bak file.
    TrackRecordEntry replaced = entryOf(1, u"subtitle_replace"_s);
    replaced.targetPath = u"/lib/Films/Film.en.srt"_s;
    replaced.originalFileName = u"Film.en.srt.bak"_s;
    const UndoConfirmation replace = undoConfirmation(replaced, {replaced});
    EXPECT_EQ(replace.kind, UndoEntryKind::subtitle);
    EXPECT_TRUE(replace.usesTrackRecordIcon);
    EXPECT_EQ(replace.menuItem, u"Restore from backup…"_s);
    EXPECT_EQ(replace.title, u"Restore subtitle from backup?"_s);
    EXPECT_EQ(replace.confirmButton, u"Restore"_s);
    EXPECT_EQ(replace.body,
              u"Put back the version of this subtitle that approving it in review replaced?\n\n"
              "/lib/Films/Film.en.srt\n\nIt is restored from \"Film.en.srt.bak\", which stays on disk. "
              "Any later change to the same subtitle is undone with it, because the file goes back to "
              "how it was before this one."_s);

    // Nothing but the change type differs from the entry above, so any difference in the body
    // comes from the type: a replaced subtitle speaks of approving it in review, a shifted one of
    // its timing.
    TrackRecordEntry shifted = replaced;
    shifted.changeType = u"subtitle_offset"_s;
    EXPECT_EQ(undoConfirmation(shifted, {shifted}).body,
              u"Put this subtitle back the way it was before this timing change?\n\n/lib/Films/Film.en.srt\n\nIt is "
              "restored from \"Film.en.srt.bak\", which stays on disk. Any later timing change to the same subtitle "
              "is undone with it, because the file goes back to how it was before this one."_s);
}

TEST(UndoOfferTest, ServerMatchQuestionSaysWhatCanBePutBack) {
    struct Case {
        const char* name;
        // Optional, so that a case can tell an entry with no details at all from one whose details
        // are present but incomplete.
        std::optional<QString> details;
        QString body;
    };
    // What the details hold decides the body. A prior match counts only if it carries an id, TMDB
    // or TVDB: a prior with just the title "Alien" reads as no match, and the text then explains
    // that VLX cannot un-match an item. Valid JSON without an item or a prior is treated like no
    // details. Where serverName is absent the serverType stands in, which gives "on jellyfin?"
    // instead of "on Den?".
    const std::vector<Case> cases = {
        {"no details", std::nullopt,
         u"This entry did not record what the server had before, so the match cannot be put back."_s},
        {"unreadable details", u"{\"serverType\": \"jellyfin\"}"_s,
         u"This entry did not record what the server had before, so the match cannot be put back."_s},
        {"a prior match with a TMDB id",
         uR"({"serverType":"plex","serverName":"Den","itemId":"42","prior":{"title":"Alien","tmdbId":348}})"_s,
         u"Set \"new 1.mkv\" back to \"old 1.mkv\" on Den?\n\nIf you have changed this item on the server since, that "
         "change is overwritten. VLX cannot see edits made outside it."_s},
        {"a prior match with a TVDB id, no server name",
         uR"({"serverType":"jellyfin","itemId":"42","prior":{"tvdbId":81189}})"_s,
         u"Set \"new 1.mkv\" back to \"old 1.mkv\" on jellyfin?\n\nIf you have changed this item on the server since, "
         "that change is overwritten. VLX cannot see edits made outside it."_s},
        {"no prior match", uR"({"serverType":"plex","serverName":"Den","itemId":"42","prior":{"title":"Alien"}})"_s,
         u"Den had no match for this before VLX set one, and VLX cannot un-match an item. Remove the match in Den "
         "itself if you need to."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackRecordEntry entry = entryOf(1, u"server_match"_s);
        // Assigned directly because withDetails takes a plain QString and so could not express the
        // case without details.
        entry.details = c.details;
        const UndoConfirmation asked = undoConfirmation(entry, {entry});
        EXPECT_EQ(asked.kind, UndoEntryKind::serverMatch);
        // Menu item, title and button are the same in all cases, even where the match cannot be
        // put back; the body alone carries that news.
        EXPECT_EQ(asked.menuItem, u"Put the match back on the server…"_s);
        EXPECT_EQ(asked.title, u"Put the match back?"_s);
        EXPECT_EQ(asked.body, c.body);
        EXPECT_EQ(asked.confirmButton, u"Put it back"_s);
    }
}

TEST(UndoOfferTest, MenuOffersUndoUnlessUndoneRematchedOrNeverPossible) {
    // The %1 is filled with the reason in each case, so the record of a name the user chose and
    // that of a name set by a rematch differ in that single word.
    const QString journal =
        uR"({"schemaVersion":1,"kind":"show","tvdbId":81189,"after":{"name":"Lost","origin":"user"},"reason":"%1"})"_s;
    struct Case {
        const char* name;
        TrackRecordEntry entry;
        bool offered;
    };
    // The reason "rematch" withdraws the offer for a name change, but a record that cannot be read
    // does not: the details "{" still leave the item in the menu. A server match without details
    // is offered too, and its question then says why it cannot be put back. For
    // workflow_hold_swept there is no offer even though the entry is active and stands alone.
    const std::vector<Case> cases = {
        {"an active rename", entryOf(1, u"rename"_s), true},
        {"an undone rename", markedUndone(entryOf(1, u"rename"_s)), false},
        {"a name the user chose", withDetails(entryOf(1, u"title_override"_s), journal.arg(u"user"_s)), true},
        {"a name a rematch set", withDetails(entryOf(1, u"title_override"_s), journal.arg(u"rematch"_s)), false},
        {"a name change without a readable record", withDetails(entryOf(1, u"title_override"_s), u"{"_s), true},
        {"a server match without details", entryOf(1, u"server_match"_s), true},
        {"a file swept aside for a hold", entryOf(1, u"workflow_hold_swept"_s), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each entry is its own whole history here, so the answer rests on its type, undo state
        // and details and not on any later change.
        EXPECT_EQ(undoOfferedFromMenu(c.entry, {c.entry}), c.offered);
    }
}

// A file that a later change already put back has nothing left to undo; one
// that a later change took elsewhere still has.
TEST(UndoOfferTest, MenuLeavesOutAChangeALaterOneAlreadyPutBack) {
    const TrackRecordEntry trashed = entryOf(1, u"trash"_s);
    // The restore runs the first change backwards: it starts at the path where the trashed file
    // landed and ends where that file came from. The swapped paths are what tie the two entries
    // together.
    TrackRecordEntry restored = entryOf(2, u"trash_restore"_s);
    restored.sourcePath = trashed.targetPath;
    restored.targetPath = trashed.sourcePath;
    // This one also picks the file up where the first change left it, but ends at a path that is
    // not the original one, so the first change has not been reversed.
    TrackRecordEntry renamedOn = restored;
    renamedOn.changeType = u"rename"_s;
    renamedOn.targetPath = u"/lib/Films/other.mkv"_s;
    struct Case {
        const char* name;
        std::vector<TrackRecordEntry> later;
        bool offered;
    };
    // All four cases ask about the same trash entry and vary just what came after it. A restore
    // that was itself undone no longer counts, because the file is then back where the first
    // change had put it, and the offer returns.
    for (const Case& c : std::vector<Case>{{"no later change", {}, true},
                                           {"restored from the trash", {restored}, false},
                                           {"the restore undone since", {markedUndone(restored)}, true},
                                           {"taken elsewhere", {renamedOn}, true}}) {
        SCOPED_TRACE(c.name);
        // The entry in question is part of the list along with the later ones, so the check has to
        // work with the entry finding itself there.
        std::vector<TrackRecordEntry> all{trashed};
        all.insert(all.end(), c.later.begin(), c.later.end());
        EXPECT_EQ(undoOfferedFromMenu(trashed, all), c.offered);
    }
}

TEST(UndoOfferTest, NoticeAfterOneEntryIsWordedForItsKind) {
    // One title_override entry serves all kinds below. The wording therefore has to follow the
    // kind passed in and not the entry's type; in these cases the entry shows through just in the
    // name notice, as "old 1.mkv".
    const TrackRecordEntry entry = entryOf(1, u"title_override"_s);
    struct Case {
        const char* name;
        UndoEntryKind kind;
        // Written as the messages followed by the number undone: {{}, 1} is one change undone with
        // nothing to report, {{}, 0} is none undone and no reason given.
        TrackRecordUndoResult result;
        UndoNoticeSeverity severity;
        QString title;
        QString body;
        QString errorText;
        bool tall;
    };
    // The number undone decides between success and error. On success, messages take the place of
    // the usual body and are joined with a space, as in "The exclusion stayed. Scan again."; on
    // failure they go to errorText, one per line, and the body stays empty. The failure title is
    // the same for the kinds trash and other. The tall layout goes with a failure that has reasons
    // to show, not with messages as such.
    const std::vector<Case> cases = {
        {"a subtitle",
         UndoEntryKind::subtitle,
         {{}, 1},
         UndoNoticeSeverity::success,
         u"Subtitle restored"_s,
         {},
         {},
         false},
        {"a server match",
         UndoEntryKind::serverMatch,
         {{}, 1},
         UndoNoticeSeverity::success,
         u"Match put back on the server"_s,
         {},
         {},
         false},
        {"a library removal",
         UndoEntryKind::libraryRemoval,
         {{}, 1},
         UndoNoticeSeverity::success,
         u"Back in the library"_s,
         u"It is off Scan exclusions, so scans include it again."_s,
         {},
         false},
        {"a library removal with messages",
         UndoEntryKind::libraryRemoval,
         {{u"The exclusion stayed."_s, u"Scan again."_s}, 1},
         UndoNoticeSeverity::success,
         u"Back in the library"_s,
         u"The exclusion stayed. Scan again."_s,
         {},
         false},
        {"a name",
         UndoEntryKind::name,
         {{}, 1},
         UndoNoticeSeverity::success,
         u"Called \"old 1.mkv\" again"_s,
         {},
         {},
         false},
        {"a show merge",
         UndoEntryKind::showMerge,
         {{}, 1},
         UndoNoticeSeverity::success,
         u"Shows separated again"_s,
         {},
         {},
         false},
        {"a trash entry",
         UndoEntryKind::trash,
         {{}, 1},
         UndoNoticeSeverity::success,
         u"Change reverted"_s,
         {},
         {},
         false},
        {"a failure with reasons",
         UndoEntryKind::trash,
         {{u"Not found."_s, u"Last known path: /x"_s}, 0},
         UndoNoticeSeverity::error,
         u"Could not put it back"_s,
         {},
         u"Not found.\nLast known path: /x"_s,
         true},
        {"a failure without reasons",
         UndoEntryKind::other,
         {{}, 0},
         UndoNoticeSeverity::error,
         u"Could not put it back"_s,
         {},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UndoNoticeText notice = singleUndoNotice(c.kind, entry, c.result);
        EXPECT_EQ(notice.severity, c.severity);
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.body, c.body);
        EXPECT_EQ(notice.errorText, c.errorText);
        EXPECT_EQ(notice.tallLayout, c.tall);
    }
}

TEST(UndoOfferTest, SummaryAfterTheSelectionCountsWhatWasUndone) {
    struct Case {
        const char* name;
        TrackRecordUndoResult result;
        UndoNoticeSeverity severity;
        QString title;
        QString body;
        QString errorText;
    };
    // The total is not passed in but follows from the result: the number undone plus one for each
    // message. Two undone and one message give "Undid 2 of 3". With nothing undone, the messages
    // tell the rest apart: none means that nothing was waiting, which is plain information, while
    // two mean that both changes were refused, which is an error. A single success drops the body,
    // since the title already says it all.
    const std::vector<Case> cases = {
        {"two of three",
         {{u"Destination already exists."_s}, 2},
         UndoNoticeSeverity::warning,
         u"Undid 2 of 3"_s,
         {},
         u"Destination already exists."_s},
        {"all three", {{}, 3}, UndoNoticeSeverity::success, u"Undone"_s, u"All 3 changes were undone."_s, {}},
        {"the only one", {{}, 1}, UndoNoticeSeverity::success, u"Undone"_s, {}, {}},
        {"nothing waiting",
         {{}, 0},
         UndoNoticeSeverity::information,
         u"Nothing was undone"_s,
         u"Nothing selected was waiting to be undone."_s,
         {}},
        {"all refused",
         {{u"Not found."_s, u"Not found either."_s}, 0},
         UndoNoticeSeverity::error,
         u"Nothing was undone"_s,
         {},
         u"Not found.\nNot found either."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UndoNoticeText notice = selectionUndoNotice(c.result);
        EXPECT_EQ(notice.severity, c.severity);
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.body, c.body);
        EXPECT_EQ(notice.errorText, c.errorText);
        // Unlike the notice for a single entry, this one is tall whenever there are messages, so a
        // partly successful undo gets the room as well.
        EXPECT_EQ(notice.tallLayout, !c.result.messages.isEmpty());
    }
}

TEST(UndoOfferTest, CtrlZNoticeRepeatsTheQuestionOrSaysWhyItFailed) {
    const TrackRecordEntry entry = entryOf(1, u"rename"_s);
    // The title is the question from the confirmation without its question mark.
    const UndoNoticeText done = lastRenameUndoNotice(entry, {{}, 1});
    EXPECT_EQ(done.severity, UndoNoticeSeverity::success);
    EXPECT_EQ(done.title, u"Put \"new 1.mkv\" back to \"old 1.mkv\""_s);

    const UndoNoticeText failed = lastRenameUndoNotice(entry, {{u"Not found"_s, u"Last known path: /x"_s}, 0});
    EXPECT_EQ(failed.severity, UndoNoticeSeverity::error);
    // Here the reasons are joined with a comma and put in the title, while the body stays empty,
    // so the title has to carry the whole explanation.
    EXPECT_EQ(failed.title, u"Undo failed: Not found, Last known path: /x"_s);
    EXPECT_TRUE(failed.body.isEmpty());

    // One undone and one message make "Undid 1 of 2", the same sum as in the summary for a
    // selection. This can come about because sidecars go back together with the file.
    const UndoNoticeText partly = lastRenameUndoNotice(entry, {{u"Destination already exists"_s}, 1});
    EXPECT_EQ(partly.severity, UndoNoticeSeverity::warning);
    EXPECT_EQ(partly.title, u"Undid 1 of 2"_s);
    EXPECT_EQ(partly.errorText, u"Destination already exists"_s);

    // The second argument is the number of sidecars that go back with the file. At 0 the extra
    // paragraph is left out altogether instead of speaking of 0 files.
    EXPECT_EQ(lastRenameConfirmation(entry, 0).body, u"Put \"new 1.mkv\" back to \"old 1.mkv\"?"_s);
    EXPECT_EQ(lastRenameConfirmation(entry, 0).title, u"Undo last rename?"_s);
    EXPECT_EQ(lastRenameConfirmation(entry, 2).body,
              u"Put \"new 1.mkv\" back to \"old 1.mkv\"?\n\nThe 2 files renamed with it go back too."_s);
}

TEST(UndoOfferTest, CtrlZTakesTheNewestPlainRenameNotUndone) {
    // The later an entry was made, the less it qualifies: id 5 at minute 7 is already undone, the
    // move at minute 6 and the pipeline_rename at minute 5 are not plain renames. That leaves ids
    // 1 and 2, and the higher one is taken.
    const std::vector<TrackRecordEntry> visible = {entryOf(1, u"rename"_s, 1), entryOf(2, u"rename"_s, 3),
                                                   entryOf(3, u"pipeline_rename"_s, 5), entryOf(4, u"move"_s, 6),
                                                   markedUndone(entryOf(5, u"rename"_s, 7))};
    const auto taken = lastUndoableRename(visible);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->id, 2);
    // The entry written last is the newest, even when the clock was set back
    // in between or both share one second.
    for (const int when : {0, 3}) {
        // With minute 0, entry 8 carries an earlier time than entry 7, and with minute 3 the times
        // tie. Both must give 8, so the id decides and not changedAt.
        const auto written = lastUndoableRename({entryOf(7, u"rename"_s, 3), entryOf(8, u"rename"_s, when)});
        ASSERT_TRUE(written);
        EXPECT_EQ(written->id, 8);
    }

    // There are entries here but no candidate: one is of another type, the other already undone.
    // The result is empty rather than the next best change.
    EXPECT_FALSE(lastUndoableRename({entryOf(3, u"pipeline_rename"_s), markedUndone(entryOf(5, u"rename"_s))}));
    EXPECT_FALSE(lastUndoableRename({}));
}

TEST(UndoOfferTest, CtrlZTakesTheFileWhoseSidecarWasRecordedLast) {
    // A sidecar names the path its file has after the rename, so this has to equal the targetPath
    // given to the video below.
    const QString followsVideo = uR"({"sidecarOf":"/lib/Films/Alien (1979).mkv"})"_s;
    // Names the same file as the other sidecars but belongs to another batch, so the path alone
    // must not be enough to tie it to the video.
    TrackRecordEntry otherRun = withDetails(entryOf(1, u"rename"_s, 1), followsVideo);
    otherRun.batchId = u"run-0"_s;
    TrackRecordEntry video = entryOf(2, u"rename"_s, 2);
    video.batchId = u"run-1"_s;
    video.targetPath = u"/lib/Films/Alien (1979).mkv"_s;
    // Subtitles name their file under subtitleOf and other sidecars under sidecarOf; using both
    // keys here checks that either one leads to the video.
    TrackRecordEntry subtitle =
        withDetails(entryOf(3, u"rename"_s, 3), uR"({"subtitleOf":"/lib/Films/Alien (1979).mkv"})"_s);
    subtitle.batchId = video.batchId;
    TrackRecordEntry poster = withDetails(entryOf(4, u"rename"_s, 3), followsVideo);
    poster.batchId = video.batchId;
    // Matches the video in path and batch and fails on one point, that it is already undone;
    // undoing the video must not try to take it back again.
    TrackRecordEntry undoneSidecar = markedUndone(withDetails(entryOf(5, u"rename"_s, 3), followsVideo));
    undoneSidecar.batchId = video.batchId;
    const std::vector<TrackRecordEntry> visible = {video, subtitle, poster, otherRun, undoneSidecar};

    const auto taken = lastUndoableRename(visible);
    ASSERT_TRUE(taken);
    // The newest rename still active is the poster, id 4, but it is a sidecar, so the choice moves
    // on to the file it followed, id 2. Taking the poster alone would separate it from its film.
    EXPECT_EQ(taken->id, video.id);
    // Of the four sidecars, id 1 drops out for its batch and id 5 because it is undone, which
    // leaves the subtitle and the poster.
    EXPECT_EQ(followingSidecarIds(video, visible), (QList<qint64>{3, 4}));

    // With the file's own entry undone already, the sidecar is a rename of its own.
    const std::vector<TrackRecordEntry> fileUndone = {markedUndone(video), subtitle};
    // The subtitle still names the video, but that entry can no longer be undone. Without this
    // fallback Ctrl+Z would find nothing although an active rename remains.
    const auto alone = lastUndoableRename(fileUndone);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->id, subtitle.id);
}

TEST(UndoOfferTest, SidecarsWithoutABatchBelongToTheFileOfTheSameMoment) {
    // No entry in this test has a batch, so the time of the change has to take its place in tying
    // a sidecar to its file.
    TrackRecordEntry video = entryOf(1, u"rename"_s, 2);
    video.targetPath = u"/lib/Films/Alien (1979).mkv"_s;
    const QString followsVideo = uR"({"sidecarOf":"/lib/Films/Alien (1979).mkv"})"_s;
    const TrackRecordEntry sameMoment = withDetails(entryOf(2, u"rename"_s, 2), followsVideo);
    // Points to the right path but was made at minute 4 while the video was renamed at minute 2,
    // so it counts as part of another rename.
    const TrackRecordEntry later = withDetails(entryOf(3, u"rename"_s, 4), followsVideo);
    // Shares the video's moment, which shows that time alone does not make an entry a sidecar: it
    // also needs readable details that name the file.
    const TrackRecordEntry unreadable = withDetails(entryOf(4, u"rename"_s, 2), u"not json"_s);
    const std::vector<TrackRecordEntry> entries = {video, sameMoment, later, unreadable};

    EXPECT_EQ(followingSidecarIds(video, entries), (QList<qint64>{2}));
    // The link is checked from both ends: from the file to its sidecars above, and here from a
    // sidecar back to its file. The two have to agree on which entries belong together.
    ASSERT_TRUE(followedFileEntry(sameMoment, entries));
    EXPECT_EQ(followedFileEntry(sameMoment, entries)->id, video.id);
    EXPECT_FALSE(followedFileEntry(later, entries));
    EXPECT_FALSE(followedFileEntry(unreadable, entries));
    // The video has no details and so names no file that it follows; an empty answer here is what
    // marks an entry as a rename in its own right.
    EXPECT_FALSE(followedFilePath(video));
}

}  // namespace
}  // namespace vlx
