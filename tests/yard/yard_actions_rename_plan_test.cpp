#include "tests/yard/batch_rename_fixture.h"

#include "app/yard/actions/yard_rename_plan.h"

namespace {

using namespace Qt::StringLiterals;
using vlx::MediaItem;
using vlx::PlannedRename;

class YardRenamePlanTest : public vlx::test::BatchRenameFixture {
protected:
    vlx::RenameRunSettings settings;
};

// The confirmation must show the names the run gives: an episode the user
// numbered by hand keeps its name, one named from its file is named again,
// and every file ends on disk under the name the plan showed.
TEST_F(YardRenamePlanTest, ThePlanShowsTheNamesTheRunGivesInTheOrderAsked) {
    struct Case {
        const char* file;
        bool byHand;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"in/Show.S01E03.mkv", false, "Show - S04E04.mkv", "Show - S01E03.mkv"},
        {"in/Show - 07.mkv", true, "Show - S02E07.mkv", "Show - S02E07.mkv"},
    };
    QList<qint64> ids;
    for (const Case& c : cases) {
        MediaItem item = readyItem(QString::fromUtf8(c.file), QString::fromUtf8(c.stored), u"TV"_s);
        item.customNameApplied = false;
        item.manualOverride = c.byHand;
        item.season = c.byHand ? 2 : 4;
        item.episode = c.byHand ? 7 : 4;
        ids.prepend(save(item));
    }
    MediaItem waiting = readyItem(u"in/waiting.mkv"_s, u"Waiting.mkv"_s);
    waiting.status = vlx::YardStatus::Review;
    ids.append(save(waiting));

    const auto plan = vlx::planYardRename(*database, settings, ids);
    ASSERT_TRUE(plan) << plan.error().toStdString();
    ASSERT_EQ(plan->size(), 2u);
    EXPECT_EQ((*plan)[0].fileName, u"Show - 07.mkv"_s);
    for (const PlannedRename& entry : *plan) {
        const Case& c = entry.fileName == u"Show - 07.mkv"_s ? cases[1] : cases[0];
        EXPECT_EQ(entry.finalName, QString::fromUtf8(c.shown));
        EXPECT_EQ(entry.targetPath, path(u"in/"_s + QString::fromUtf8(c.shown)));
    }

    vlx::RenameRunHooks hooks;
    hooks.readSettings = [this] { return settings; };
    vlx::BatchRenameRun run(*database, state, nullptr, hooks);
    EXPECT_EQ(runAndWait(run, vlx::idsStillPlanned(*plan, *plan)), 2);
    for (const PlannedRename& entry : *plan)
        EXPECT_EQ(contentOf(u"in/"_s + *entry.finalName), (u"in/"_s + entry.fileName).toUtf8());
}

TEST_F(YardRenamePlanTest, AConfirmedRenameLeavesOutNamesChangedSinceAndCanClearNoActionItems) {
    const qint64 kept = save(readyItem(u"in/a.mkv"_s, u"A.mkv"_s));
    const qint64 changed = save(readyItem(u"in/b.mkv"_s, u"B.mkv"_s));
    MediaItem named = readyItem(u"in/c.mkv"_s, u"c.mkv"_s);
    named.status = vlx::YardStatus::NoAction;
    const qint64 noAction = save(named);
    const auto plan = vlx::planYardRename(*database, settings, {kept, changed});
    ASSERT_TRUE(plan);

    MediaItem renamedMeanwhile = *row(changed);
    renamedMeanwhile.newName = u"Other.mkv"_s;
    save(renamedMeanwhile);
    for (const bool removeNoAction : {false, true}) {
        const auto ids = vlx::confirmedRenameIds(*database, settings, *plan, removeNoAction);
        ASSERT_TRUE(ids) << ids.error().toStdString();
        EXPECT_EQ(*ids, (QList<qint64>{kept}));
        EXPECT_EQ(row(noAction).has_value(), !removeNoAction);
    }
    EXPECT_TRUE(QFileInfo::exists(path(u"in/c.mkv"_s)));
}

TEST(YardRenamePlanCheck, OnlyItemsWhoseNameAndPlaceAreUnchangedStay) {
    const std::vector<PlannedRename> confirmed = {{1, u"a.mkv"_s, u"A.mkv"_s, u"/m/A.mkv"_s, {}},
                                                  {2, u"b.mkv"_s, u"B.mkv"_s, u"/m/B.mkv"_s, {}},
                                                  {3, u"c.mkv"_s, u"C.mkv"_s, u"/m/C.mkv"_s, {}},
                                                  {4, u"d.mkv"_s, u"D.mkv"_s, u"/m/D.mkv"_s, {}}};
    const std::vector<PlannedRename> now = {{4, u"d.mkv"_s, u"D.mkv"_s, u"/m/D.mkv"_s, {}},
                                            {2, u"b.mkv"_s, u"B2.mkv"_s, u"/m/B2.mkv"_s, {}},
                                            {1, u"a.mkv"_s, u"A.mkv"_s, u"/m/A.mkv"_s, {}},
                                            {3, u"c.mkv"_s, u"C.mkv"_s, u"/m/Show/C.mkv"_s, {}}};
    EXPECT_EQ(vlx::idsStillPlanned(confirmed, now), (QList<qint64>{1, 4}));
    EXPECT_TRUE(vlx::idsStillPlanned(confirmed, {}).isEmpty());
}

// A subtitle without a language in its name stays behind when its video is
// renamed: the confirmation must say so before anything moves, naming
// exactly the subtitles the run then leaves, and none when subtitles do not
// follow videos at all.
TEST_F(YardRenamePlanTest, ThePlanNamesTheSubtitlesTheRunLeavesUnderTheirOldNames) {
    const QString plain = u"its language is not in the file name, so VLX will not guess one"_s;
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        const QString folder = follow ? u"on/"_s : u"off/"_s;
        makeFile(folder + u"Show.S01E03.en.srt"_s, "english");
        makeFile(folder + u"Show.S01E03.srt"_s, "plain");
        MediaItem item = readyItem(folder + u"Show.S01E03.mkv"_s, u"Show - S01E03.mkv"_s, u"TV"_s);
        item.customNameApplied = true;
        const qint64 id = save(item);
        settings.renameSubtitlesWithVideo = follow;

        const auto plan = vlx::planYardRename(*database, settings, {id});
        ASSERT_TRUE(plan) << plan.error().toStdString();
        ASSERT_EQ(plan->size(), 1u);
        const std::vector<vlx::SidecarRenameOutcome> expected =
            follow ? std::vector<vlx::SidecarRenameOutcome>{{path(folder + u"Show.S01E03.srt"_s), std::nullopt, plain}}
                   : std::vector<vlx::SidecarRenameOutcome>{};
        EXPECT_EQ(plan->front().keptSubtitles, expected);

        vlx::RenameRunHooks hooks;
        hooks.readSettings = [this] { return settings; };
        vlx::BatchRenameRun run(*database, state, nullptr, hooks);
        EXPECT_EQ(runAndWait(run, vlx::idsStillPlanned(*plan, *plan)), 1);
        const auto left = run.lastSidecarIssues();
        EXPECT_EQ(std::vector<vlx::SidecarRenameOutcome>(left.begin(), left.end()), expected);
        EXPECT_EQ(contentOf(folder + u"Show.S01E03.srt"_s), "plain");
        EXPECT_EQ(contentOf(folder + (follow ? u"Show - S01E03.en.srt"_s : u"Show.S01E03.en.srt"_s)), "english");
    }
}

}  // namespace
