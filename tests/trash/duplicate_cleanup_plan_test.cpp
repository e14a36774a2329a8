// What applying recommendations or deleting one duplicate copy would remove,
// keep and lose, and how the confirmations word it.
#include "app/trash/duplicates/duplicate_cleanup_plan.h"
#include "app/trash/duplicates/duplicate_cleanup_texts.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Leaving out the size means it is unknown, which is not the same as an empty file, although a
// plan adds 0 bytes for it.
DuplicateGroupMember copyAt(const QString& path, std::optional<qint64> size = std::nullopt) {
    DuplicateGroupMember copy;
    copy.path = path;
    copy.fileName = path.section(u'/', -1);
    copy.kind = u"movie"_s;
    copy.size = size;
    return copy;
}

// A row of the given type whose recommendation keeps the first copy.
DuplicateGroupRow rowKeepingFirst(const QString& key, std::vector<DuplicateGroupMember> copies,
                                  DuplicateGroupType type = DuplicateGroupType::contentDuplicate) {
    DuplicateGroup group{type, key, copies};
    // The first copy is the one to keep and the rest, in their order, are the ones to remove. The
    // list must hold at least one copy, since front() and begin() + 1 are not valid on an empty
    // vector.
    DuplicateRecommendation recommendation{copies.front(), {copies.begin() + 1, copies.end()}, u"why"_s};
    return DuplicateGroupRow(group, recommendation);
}

// Reduces copies to their paths in the same order, so a comparison also checks the order of the
// files and a mismatch prints readable text.
QStringList pathsOf(const std::vector<DuplicateGroupMember>& copies) {
    QStringList paths;
    for (const DuplicateGroupMember& copy : copies) paths << copy.path;
    return paths;
}

// A track without a language is a case of its own: the texts call it und, and it can need saving
// like one with a code.
MediaTrack subtitle(std::optional<QString> language, bool forced = false) {
    MediaTrack track;
    track.kind = u"subtitle"_s;
    track.codec = u"subrip"_s;
    track.language = std::move(language);
    track.isForced = forced;
    return track;
}

// Fills in the stored track list as encoded text. A copy that does not pass through here has no
// stored list, and the rescue test below uses that as a separate case.
DuplicateGroupMember withTracks(DuplicateGroupMember copy, const TrackInventory& tracks) {
    copy.tracksJson = encodeTrackInventory(tracks);
    return copy;
}

// The keepers of all groups have to be known before a file can be marked for deletion, because a
// later group may keep what an earlier one would remove.
TEST(DuplicateCleanupPlan, DeletesEachCopyOnceAndNeverOneThatAnotherGroupKeeps) {
    const auto a = copyAt(u"/m/a.mkv"_s, 100);
    const auto b = copyAt(u"/m/b.mkv"_s, 200);
    const auto c = copyAt(u"/m/c.mkv"_s, 400);
    const auto d = copyAt(u"/m/d.mkv"_s);  // no size: counts 0
    struct Case {
        const char* name;
        std::vector<DuplicateGroupRow> rows;
        QStringList deleted;
        qint64 bytes;
        int groups;
        int kept;
    };
    // In the second case g1 would remove b and c while g2 would remove a and d. Since a and b are
    // each kept by the other group, c with 400 bytes and d with none are left, 400 in all. In the
    // third case c is named by both groups but adds its 400 once, while both groups and both
    // keepers still count.
    const std::vector<Case> cases{
        {"one group", {rowKeepingFirst(u"g1"_s, {a, b, c})}, {b.path, c.path}, 600, 1, 1},
        {"two groups keep each other's copy",
         {rowKeepingFirst(u"g1"_s, {a, b, c}), rowKeepingFirst(u"g2"_s, {b, a, d})},
         {c.path, d.path},
         400,
         2,
         2},
        {"a copy to delete in two groups counts once",
         {rowKeepingFirst(u"g1"_s, {a, c}), rowKeepingFirst(u"g2"_s, {b, c})},
         {c.path},
         400,
         2,
         2},
        {"same-match groups take no part",
         {rowKeepingFirst(u"g1"_s, {a, b}, DuplicateGroupType::sameMatch)},
         {},
         0,
         0,
         0},
        {"a row without a recommendation takes no part",
         {DuplicateGroupRow(DuplicateGroup{DuplicateGroupType::both, u"g1"_s, {a, b}}, std::nullopt),
          rowKeepingFirst(u"g2"_s, {c, d})},
         {d.path},
         0,
         1,
         1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const RecommendationPlan plan = planRecommendations(test.rows);
        // The order matters too: files are listed as the groups name them, from the first row on.
        EXPECT_EQ(pathsOf(plan.filesToDelete), test.deleted);
        EXPECT_EQ(plan.bytes, test.bytes);
        EXPECT_EQ(plan.groupCount, test.groups);
        EXPECT_EQ(plan.keptPaths.size(), test.kept);
        // Both maps have to hold one entry for each file to delete, because the jobs built from
        // the plan need a kept copy and a group for each of them.
        EXPECT_EQ(plan.keptCopyByPath.size(), plan.filesToDelete.size());
        EXPECT_EQ(plan.groupByPath.size(), plan.filesToDelete.size());
    }
}

TEST(DuplicateCleanupPlan, JobsPairEachFileWithTheKeptCopyOfTheGroupThatFirstNamedIt) {
    const auto a = copyAt(u"/m/a.mkv"_s);
    const auto b = copyAt(u"/m/b.mkv"_s);
    const auto c = copyAt(u"/m/c.mkv"_s);
    // Both groups want c gone, g1 in favour of a and g2 in favour of b. The first group to name
    // the file wins, so the single job carries g1 and a.
    const RecommendationPlan plan =
        planRecommendations({rowKeepingFirst(u"g1"_s, {a, c}), rowKeepingFirst(u"g2"_s, {b, c})});
    const std::map<QString, TrackInventory> tracks{{c.path, {subtitle(u"fr"_s)}}};

    // The choice to save affects nothing but the tracks: the same job comes out both times, and
    // with saving off its list is empty although the map has a track for c.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save);
        const std::vector<DuplicateDeleteJob> jobs = planDeleteJobs(plan, tracks, save);
        // The size has to be certain before jobs[0] is read, and likewise the reference below
        // before it is dereferenced.
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].copy.path, c.path);
        EXPECT_EQ(jobs[0].group.key, u"g1"_s);
        ASSERT_TRUE(jobs[0].referenceCopy.has_value());
        EXPECT_EQ(jobs[0].referenceCopy->path, a.path);
        EXPECT_EQ(jobs[0].tracksToSave, save ? tracks.at(c.path) : TrackInventory{});
    }
}

TEST(DuplicateCleanupPlan, ReferenceIsTheKeptCopyUnlessThatIsTheOneDeleted) {
    const auto a = copyAt(u"/m/a.mkv"_s);
    const auto b = copyAt(u"/m/b.mkv"_s);
    const auto c = copyAt(u"/m/c.mkv"_s);
    // The row lists its copies as b, a, c, so the first other copy after leaving out b is a.
    const DuplicateGroupRow recommended = rowKeepingFirst(u"g"_s, {b, a, c});  // keeps b
    const DuplicateGroupRow bare(DuplicateGroup{DuplicateGroupType::both, u"g"_s, {a, b, c}}, std::nullopt);
    const DuplicateGroupRow alone(DuplicateGroup{DuplicateGroupType::both, u"g"_s, {a}}, std::nullopt);
    struct Case {
        const char* name;
        // A reference, not a copy of the row: the rows declared above have to outlive the cases.
        const DuplicateGroupRow& row;
        DuplicateGroupMember copy;
        std::optional<QString> reference;
    };
    // The recommended copy is the reference unless it is the very copy being deleted. Then, or
    // without a recommendation, it is the first other copy in group order, and a group of one has
    // no reference at all.
    const std::vector<Case> cases{
        {"another copy: the recommended one", recommended, c, b.path},
        {"the recommended copy itself: first other in group order", recommended, b, a.path},
        {"no recommendation, first copy: the second", bare, a, b.path},
        {"no recommendation, later copy: the first", bare, c, a.path},
        {"no other copy", alone, a, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<DuplicateGroupMember> reference = referenceCopyFor(test.row, test.copy);
        // Reduced to an optional path, so that having no reference can be compared in the same way
        // as having the wrong one.
        EXPECT_EQ(reference ? std::optional(reference->path) : std::nullopt, test.reference);
    }
}

TEST(DuplicateCleanupPlan, SubtitlesToRescueAreTheLanguagesTheReferenceLacksInTracksAndBesideIt) {
    // The tracks are en, FR and one without a language. Set against a keeper that has en, this
    // leaves fr, und: codes are compared and shown in lower case, and a missing language becomes
    // und.
    const auto copy = withTracks(copyAt(u"/m/a.mkv"_s), {subtitle(u"en"_s), subtitle(u"FR"_s), subtitle(std::nullopt)});
    const auto keeper = withTracks(copyAt(u"/k/b.mkv"_s), {subtitle(u"en"_s)});
    // Same path as keeper but without a stored list, so a different result can come from nothing
    // but the missing list.
    const auto keeperWithoutList = copyAt(u"/k/b.mkv"_s);
    struct Case {
        const char* name;
        DuplicateGroupMember copy;
        DuplicateGroupMember reference;
        std::map<QString, QStringList> beside;
        QString languages;
    };
    // Subtitle files are looked up by the path of the reference, so fr beside /k/b.mkv leaves just
    // und, while the same entry under another path changes nothing. If either copy has no stored
    // track list the result is empty, because what the reference lacks cannot be worked out from
    // it.
    const std::vector<Case> cases{
        {"tracks the reference lacks", copy, keeper, {}, u"fr, und"_s},
        {"a subtitle file beside the reference counts", copy, keeper, {{keeper.path, {u"fr"_s}}}, u"und"_s},
        {"files beside another path do not count", copy, keeper, {{u"/elsewhere.mkv"_s, {u"fr"_s}}}, u"fr, und"_s},
        {"reference without a stored list", copy, keeperWithoutList, {}, u""_s},
        {"copy without a stored list", copyAt(u"/m/a.mkv"_s), keeper, {}, u""_s},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(subtitleLanguagesText(subtitlesToRescue(test.copy, test.reference, test.beside)), test.languages);
    }
}

TEST(DuplicateCleanupPlan, DisplayNameKeepsTheStoredSpellingOnlyForTheSameName) {
    DuplicateGroupMember copy = copyAt(u"/m/Film.MKV"_s);
    // Trimmed and compared without regard to case, this is the name in the path, so the stored
    // spelling film.mkv is shown. Other.mkv below is a different name, and there the name in the
    // path wins.
    copy.fileName = u"  film.mkv "_s;
    EXPECT_EQ(copyDisplayName(copy), u"film.mkv"_s);
    copy.fileName = u"Other.mkv"_s;
    EXPECT_EQ(copyDisplayName(copy), u"Film.MKV"_s);
}

TEST(DuplicateCleanupTexts, ApplyConfirmationFollowsCountsAndTheTrashSetting) {
    const auto a = copyAt(u"/m/a.mkv"_s, 1024);
    const auto b = copyAt(u"/m/b.mkv"_s, 1024);
    const auto c = copyAt(u"/m/c.mkv"_s, 1024);
    const RecommendationPlan one = planRecommendations({rowKeepingFirst(u"g1"_s, {a, b})});
    // The copy d.mkv has no size, so this plan removes two files but frees 1,024 bytes. That is
    // why the texts below say 2 files and 1.0 KB.
    const RecommendationPlan several =
        planRecommendations({rowKeepingFirst(u"g1"_s, {a, b}), rowKeepingFirst(u"g2"_s, {c, copyAt(u"/m/d.mkv"_s)})});
    struct Case {
        const char* name;
        // Refers to one of the two plans above, which have to stay alive while the cases are used.
        const RecommendationPlan& plan;
        bool trashOn;
        int tracks;
        int files;
        CleanupConfirmation expected;
    };
    // The trash setting changes the verb, the sentence about putting files back and the button. In
    // the offer to save subtitles the two counts work separately: 2 tracks of 1 file read tracks
    // and kept copy lacks, 1 track over 2 files reads track and kept copies lack. With no tracks
    // there is no offer, which is an empty optional and not an empty text.
    const std::vector<Case> cases{
        {"one file to the trash, no subtitles",
         one,
         true,
         0,
         0,
         {u"Apply recommendations?"_s,
          {u"Across 1 group, this keeps the 1 recommended copy and moves the other 1 file (1.0 KB) to the trash, "
           "taking it out of the library."_s,
           u"It keeps /m/a.mkv. A subtitle or other file named after a copy that goes takes the kept copy's name "
           "when that copy has none."_s,
           u"Put it back from Cleanup → Trash or the Track Record if you change your mind. A file that cannot be "
           "moved to the trash is left where it is."_s},
          std::nullopt,
          u"Move 1 file to trash"_s}},
        {"several files, trash off, tracks of one file",
         several,
         false,
         2,
         1,
         {u"Apply recommendations?"_s,
          {u"Across 2 groups, this keeps the 2 recommended copies and permanently deletes the other 2 files "
           "(1.0 KB), taking them out of the library."_s,
           u"It keeps /m/a.mkv and /m/c.mkv. A subtitle or other file named after a copy that goes takes the kept "
           "copy's name when that copy has none."_s,
           u"The trash is turned off in Settings → Storage & Backups, so they cannot be put back."_s},
          u"First save the 2 subtitle tracks the kept copy lacks to files beside them"_s,
          u"Delete 2 files permanently"_s}},
        {"one track over several files",
         several,
         true,
         1,
         2,
         {u"Apply recommendations?"_s,
          {u"Across 2 groups, this keeps the 2 recommended copies and moves the other 2 files (1.0 KB) to the "
           "trash, taking them out of the library."_s,
           u"It keeps /m/a.mkv and /m/c.mkv. A subtitle or other file named after a copy that goes takes the kept "
           "copy's name when that copy has none."_s,
           u"Put them back from Cleanup → Trash or the Track Record if you change your mind. A file that cannot be "
           "moved to the trash is left where it is."_s},
          u"First save the 1 subtitle track the kept copies lack to files beside them"_s,
          u"Move 2 files to trash"_s}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The whole confirmation is compared at once, so a change to any sentence, to the offer or
        // to the button shows up here.
        EXPECT_EQ(applyConfirmation(test.plan, test.trashOn, test.tracks, test.files), test.expected);
    }
}

TEST(DuplicateCleanupTexts, ApplyConfirmationNamesTheFirstKeptCopiesAndCountsTheRest) {
    std::vector<DuplicateGroupRow> rows;
    // Five groups make five kept copies. Three are named and the remainder is counted, 5 - 3 = 2
    // more, so the paragraph stays short however many groups are applied.
    for (int i = 1; i <= 5; ++i) {
        rows.push_back(
            rowKeepingFirst(u"g%1"_s.arg(i), {copyAt(u"/m/keep%1.mkv"_s.arg(i)), copyAt(u"/m/copy%1.mkv"_s.arg(i))}));
    }
    const CleanupConfirmation texts = applyConfirmation(planRecommendations(rows), true, 0, 0);
    // The second paragraph is read below, so the number of paragraphs has to be certain first.
    ASSERT_EQ(texts.paragraphs.size(), 3);
    EXPECT_TRUE(texts.paragraphs[1].startsWith(u"It keeps /m/keep1.mkv, /m/keep2.mkv, /m/keep3.mkv and 2 more. "_s))
        << texts.paragraphs[1].toStdString();
}

TEST(DuplicateCleanupTexts, DeleteOneConfirmationNamesTheCopyAndTheSubtitlesToSave) {
    struct Case {
        const char* name;
        bool trashOn;
        TrackInventory tracks;
        CleanupConfirmation expected;
    };
    // The tracks EN, none and a forced en are worded as en, und: codes go to lower case, a
    // repeated code is named once even if one track is forced, and a missing language becomes und.
    // The word subtitle is plural there and singular for the one de track.
    const std::vector<Case> cases{
        {"trash on, nothing to save",
         true,
         {},
         {u"Move this duplicate to the trash?"_s,
          {u"This moves a.mkv to the trash and takes it out of the library. Put it back from Cleanup → Trash or the "
           "Track Record if you change your mind."_s},
          std::nullopt,
          u"Move to trash"_s}},
        {"trash off, tracks without a language and repeated codes",
         false,
         {subtitle(u"EN"_s), subtitle(std::nullopt), subtitle(u"en"_s, true)},
         {u"Delete this duplicate permanently?"_s,
          {u"This deletes a.mkv permanently and takes it out of the library. The trash is turned off in Settings → "
           "Storage & Backups, so it cannot be put back."_s},
          u"First save its en, und subtitles to a file beside b %1.mkv, which has none"_s,
          u"Delete permanently"_s}},
        {"one track",
         true,
         {subtitle(u"de"_s)},
         {u"Move this duplicate to the trash?"_s,
          {u"This moves a.mkv to the trash and takes it out of the library. Put it back from Cleanup → Trash or the "
           "Track Record if you change your mind."_s},
          u"First save its de subtitle to a file beside b %1.mkv, which has none"_s,
          u"Move to trash"_s}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The kept copy's name contains %1 on purpose. File names may hold such text, and it has
        // to appear as written; filling the sentence one argument at a time could replace the
        // marker inside a name already put in.
        EXPECT_EQ(deleteOneConfirmation(u"a.mkv"_s, test.trashOn, test.tracks, u"b %1.mkv"_s), test.expected);
    }
}

// One file and several take different wording, so both forms are checked.
TEST(DuplicateCleanupTexts, CredentialPromptCountsTheFiles) {
    EXPECT_EQ(applyCredentialPrompt(1), u"Enter your PIN or password to delete 1 duplicate file."_s);
    EXPECT_EQ(applyCredentialPrompt(3), u"Enter your PIN or password to delete 3 duplicate files."_s);
}

}  // namespace
}  // namespace vlx
