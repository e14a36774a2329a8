/*
 * Passes compliance findings (a path, a kind and a proposed file name) to the rename and checks
 * the result against the files on disk and the rows in the library. One test mixes findings that
 * succeed with ones that must be left alone, and another holds the shared state's rename slot so
 * that the call is turned away. The last needs no database: it compares the notes made from
 * hand-built results.
 */
#include "tests/yard/batch_rename_fixture.h"

#include "app/yard/batch/compliance_rename.h"
#include "tests/support/stored_words.h"

namespace {

using namespace Qt::StringLiterals;
using vlx::ComplianceFinding;

// The library's own journal is used: a compliance rename runs the real batch
// rename end to end.
class ComplianceRenameTest : public vlx::test::BatchRenameFixture {
protected:
    // Base members are built first, so `database` and `state` are ready here. The same `state` is
    // passed to the rename call beside this run.
    vlx::BatchRenameRun run{*database, state, nullptr};

    // Counts every media item row, with no filter by status, so a temporary row left behind by a
    // rename would show up.
    int itemCount() {
        return static_cast<int>(
            onWorker([](vlx::DbSession& s) { return vlx::selectWhere<vlx::MediaItems>(s); }).size());
    }
};

// Heat and the show are renamed. The first Alien finding is skipped because its file has a yard
// row, and the second because its target name is taken on disk.
TEST_F(ComplianceRenameTest, FindingsAlreadyInTheYardAreSkippedAndNoTemporaryRowRemains) {
    makeFile(u"films/heat.mkv"_s);
    makeFile(u"films/heat.en.srt"_s);
    makeFile(u"films/Heat (1995).en.srt"_s, "a subtitle already there");
    makeFile(u"films/alien.mkv"_s);
    makeFile(u"tv/show.s01e01.mkv"_s);
    makeFile(u"films/Alien (1979).mkv"_s, "another film");
    // The file was made above, so `make` is false. The status is then set to Pending: a row need
    // not be Ready to keep a finding out.
    vlx::MediaItem waiting = readyItem(u"films/alien.mkv"_s, std::nullopt, u"Movie"_s, false);
    waiting.status = vlx::YardStatus::Pending;
    const qint64 waitingId = save(waiting);
    makeFile(u"films/alien2.mkv"_s);

    const QList<ComplianceFinding> findings{
        {path(u"films/heat.mkv"_s), u"movie"_s, u"Heat (1995).mkv"_s},
        {path(u"films/alien.mkv"_s), u"movie"_s, u"Alien (1979).mkv"_s},
        {path(u"tv/show.s01e01.mkv"_s), u"tv"_s, u"Show - S01E01.mkv"_s},
        {path(u"films/alien2.mkv"_s), u"movie"_s, u"Alien (1979).mkv"_s},
    };
    const vlx::ComplianceRenameResult result = vlx::renameComplianceFindings(*database, state, run, findings);

    EXPECT_EQ(result.renamed, 2);
    // makeFile writes a file's own relative path into it by default, so the content under the new
    // name proves which file was moved there.
    EXPECT_EQ(contentOf(u"films/Heat (1995).mkv"_s), "films/heat.mkv");
    EXPECT_EQ(contentOf(u"tv/Show - S01E01.mkv"_s), "tv/show.s01e01.mkv");
    // Two findings ask for this name and neither may overwrite the film that has it.
    EXPECT_EQ(contentOf(u"films/Alien (1979).mkv"_s), "another film");
    EXPECT_EQ(contentOf(u"films/alien2.mkv"_s), "films/alien2.mkv");
    EXPECT_EQ(result.notRenamed, (QList<std::pair<QString, int>>{{u"already in the Switching Yard"_s, 1},
                                                                 {u"a file with that name already exists"_s, 1}}));
    EXPECT_FALSE(result.message.has_value());
    ASSERT_EQ(result.keptSubtitles.size(), 1);
    EXPECT_TRUE(result.keptSubtitles[0].startsWith(u"heat.en.srt: "_s)) << result.keptSubtitles[0].toStdString();
    EXPECT_EQ(contentOf(u"films/Heat (1995).en.srt"_s), "a subtitle already there");
    // Only the Pending row saved above is left.
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(row(waitingId)->status, u"Pending"_s);
}

TEST_F(ComplianceRenameTest, NothingHappensWhileAnotherRenameRuns) {
    makeFile(u"films/heat.mkv"_s);
    // Takes the rename slot as a running rename would. It is given back only after the call under
    // test has returned.
    ASSERT_TRUE(state.tryBeginRename());
    const vlx::ComplianceRenameResult result = vlx::renameComplianceFindings(
        *database, state, run, {{path(u"films/heat.mkv"_s), u"movie"_s, u"Heat (1995).mkv"_s}});
    state.endRename();
    EXPECT_EQ(result.renamed, 0);
    EXPECT_EQ(result.message, vlx::anotherRenameRunningMessage());
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(contentOf(u"films/heat.mkv"_s), "films/heat.mkv");
}

TEST(ComplianceRenameNotes, SayWhatWasNotRenamedWhichSubtitlesKeptTheirNamesAndHowToUndo) {
    struct Case {
        vlx::ComplianceRenameResult result;
        QStringList notes;
    };
    // Each result lists the renamed count, the kept subtitles, the reasons with their counts, and
    // the message. Notes come in the order not renamed, subtitles, undo. The undo hint is expected
    // only where nothing was left unrenamed, so the last case, with one file not renamed, has
    // none.
    const Case cases[] = {
        {{2, {}, {}, {}}, {u"Undo it from Track Record if it was not what you wanted."_s}},
        {{2, {}, {{u"already in the Switching Yard"_s, 1}}, {}}, {u"Not renamed: 1 already in the Switching Yard."_s}},
        {{1, {}, {{u"already in the Switching Yard"_s, 1}, {u"a file with that name already exists"_s, 2}}, {}},
         {u"Not renamed: 1 already in the Switching Yard; 2 a file with that name already exists."_s}},
        {{1, {u"Heat.en.srt: left as it is"_s}, {}, {}},
         {u"One subtitle kept its name. Heat.en.srt: left as it is."_s,
          u"Undo it from Track Record if it was not what you wanted."_s}},
        {{3, {u"a.srt: taken"_s, u"b.srt: taken"_s}, {{u"are no longer on disk"_s, 1}}, {}},
         {u"Not renamed: 1 are no longer on disk."_s, u"2 subtitles kept their names, for example a.srt: taken."_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlx::complianceRenameNotes(c.result), c.notes) << c.notes.join(u'|').toStdString();
}

}  // namespace
