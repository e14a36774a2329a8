/*
 * Writes episode rows that spell a show in several ways, runs the name merge over them and reads
 * back which spellings are left. Expected counts are rows rewritten, not spellings or groups
 * merged. Two kinds of merge are told apart by where the rows lie: one needs a shared folder, the
 * looser one on case and punctuation works across folders. The last test carries one settled state
 * from run to run, because that state decides whether the episode rows are read again.
 */
#include "app/catalog/scan/show_name_merge.h"
#include "tests/catalog/identify_fixture.h"

namespace vlx::test {
namespace {

class ConsolidationTest : public IdentifyDbTest {
protected:
    // Adds `rows` episodes of the show in the folder, `matched` of them matched.
    void spelling(const QString& folder, const QString& name, int rows, int matched = 0) {
        // The name and the index both go into the file name, so two spellings in one folder get
        // distinct paths. With rows = 10 and matched = 1, row 0 is "Matched" and rows 1 to 9 are
        // "Unknown".
        for (int i = 0; i < rows; ++i) {
            addEpisode(folder + QStringLiteral("/%1 %2.mkv").arg(name).arg(i), name,
                       {{"match_status", i < matched ? QStringLiteral("Matched") : QStringLiteral("Unknown")}});
        }
    }
    int consolidate() {
        auto merged = database->run([](DbSession& session) { return consolidateShowNames(session); });
        EXPECT_TRUE(merged.has_value());
        // A failed run yields -1, which no expected count equals; 0 would pass for "nothing to
        // merge".
        return merged.value_or(-1);
    }
    // The state belongs to the test and is passed by reference, so the mark one run leaves behind
    // is what the next run compares with.
    int consolidateChanged(SettledShowNames& settled) {
        auto merged = database->run([&](DbSession& session) { return consolidateChangedShowNames(session, settled); });
        EXPECT_TRUE(merged.has_value());
        return merged.value_or(-1);
    }
    quint64 episodesMark() {
        auto mark = database->run(
            [](DbSession& session) -> DbResult<quint64> { return session.rowChangeMark("library_episodes"); });
        EXPECT_TRUE(mark.has_value());
        return mark.value_or(0);
    }
    QStringList names() {
        QStringList found;
        auto done = database->run([&](DbSession& session) {
            // Upper case sorts before lower case here, which is why "NIGHT SHIFT" comes before
            // "Night Shift" in the last test's expected list.
            return session.query("SELECT DISTINCT show_name FROM library_episodes ORDER BY show_name", {},
                                 [&](const ResultRow& row) {
                                     found << row.text(0);
                                     return true;
                                 });
        });
        EXPECT_TRUE(done.has_value());
        return found;
    }
};

TEST_F(ConsolidationTest, SpellingsInOneFolderMergeOntoTheMatchedOne) {
    LogCapture log;
    spelling(QStringLiteral("/lib/TV/Kings Road"), QStringLiteral("Kings Road"), 3);
    spelling(QStringLiteral("/lib/TV/Kings Road"), QStringLiteral("King's Road"), 10, 1);
    EXPECT_EQ(consolidate(), 3);
    EXPECT_EQ(names(), QStringList{QStringLiteral("King's Road")});
    EXPECT_TRUE(
        log.contains(QStringLiteral("consolidateShowNames: merged 3 episode rows onto their matched show spelling")));
}

TEST_F(ConsolidationTest, AnArticleAndAYearMergeOnlyWithinOneFolder) {
    struct Case {
        QString otherFolder;
        QStringList expected;
    };
    for (const Case& c :
         {Case{QStringLiteral("/lib/TV/Garden"), {QStringLiteral("The Garden (2005)")}},
          Case{QStringLiteral("/lib/Other/Garden"), {QStringLiteral("Garden"), QStringLiteral("The Garden (2005)")}}}) {
        SCOPED_TRACE(c.otherFolder.toStdString());
        // Without this the second case would start with the first case's rows and insert the same
        // paths again.
        exec("DELETE FROM library_episodes");
        spelling(QStringLiteral("/lib/TV/Garden"), QStringLiteral("The Garden (2005)"), 2);
        spelling(c.otherFolder, QStringLiteral("Garden"), 1);
        consolidate();
        // No row is matched here, so in the shared folder the spelling with two rows wins over the
        // one with a single row. In separate folders the article and the year keep the names
        // apart, and both stay.
        EXPECT_EQ(names(), c.expected);
    }
}

TEST_F(ConsolidationTest, CaseAndPunctuationVariantsMergeAcrossFolders) {
    spelling(QStringLiteral("/lib/A"), QStringLiteral("Night Shift"), 1, 1);
    spelling(QStringLiteral("/lib/B"), QStringLiteral("night shift"), 4);
    spelling(QStringLiteral("/lib/C"), QStringLiteral("The Fox Den"), 3);
    spelling(QStringLiteral("/lib/D"), QStringLiteral("the.fox.den"), 1);
    spelling(QStringLiteral("/lib/E"), QStringLiteral("THE FOX-DEN"), 1);
    // The one matched "Night Shift" row wins over four unmatched ones, so a match outweighs
    // numbers. The fox spellings have no match and follow the three-row one: 4 + 1 + 1 = 6.
    EXPECT_EQ(consolidate(), 6);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Night Shift"), QStringLiteral("The Fox Den")}));
}

TEST_F(ConsolidationTest, ANameWithoutAFolderTakesPartInTheLooseMergeOnly) {
    // This path has no directory part. Its name differs from "Fox Den" by punctuation alone, which
    // needs no shared folder, whereas "The Fox Den" differs by an article and merges through
    // /lib/TV/Fox. One row each makes the 2 below.
    addEpisode(QStringLiteral("loose.mkv"), QStringLiteral("Fox Den!"));
    spelling(QStringLiteral("/lib/TV/Fox"), QStringLiteral("Fox Den"), 2, 1);
    spelling(QStringLiteral("/lib/TV/Fox"), QStringLiteral("The Fox Den"), 1);
    EXPECT_EQ(consolidate(), 2);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Fox Den")});
}

TEST_F(ConsolidationTest, DistinctShowsAreLeftAloneAndNothingIsLogged) {
    LogCapture log;
    spelling(QStringLiteral("/lib/A"), QStringLiteral("Harbour Lights"), 2);
    spelling(QStringLiteral("/lib/B"), QStringLiteral("Northern Signal"), 2);
    EXPECT_EQ(consolidate(), 0);
    EXPECT_FALSE(log.contains(QStringLiteral("consolidateShowNames")));
}

// A rescan that changed no episode row does not read them all again; any
// change of one, a merge included, has the next repair look again.
TEST_F(ConsolidationTest, TheRepairLooksAgainOnlyOnceAnEpisodeRowHasChanged) {
    spelling(QStringLiteral("/lib/A"), QStringLiteral("Night Shift"), 2, 1);
    SettledShowNames settled;
    EXPECT_EQ(consolidateChanged(settled), 0);
    EXPECT_EQ(settled.episodesMark, episodesMark());

    spelling(QStringLiteral("/lib/B"), QStringLiteral("night shift"), 3);
    EXPECT_EQ(consolidateChanged(settled), 3);
    // The merge itself rewrote episode rows, so no mark is kept after it. The next run therefore
    // reads again, finds nothing to change, and only then records the mark.
    EXPECT_FALSE(settled.episodesMark);
    EXPECT_EQ(consolidateChanged(settled), 0);
    EXPECT_EQ(settled.episodesMark, episodesMark());
    EXPECT_EQ(names(), QStringList{QStringLiteral("Night Shift")});

    // Rows that the marks say were settled are not read: a variant that
    // stands then is left as it is.
    spelling(QStringLiteral("/lib/C"), QStringLiteral("NIGHT SHIFT"), 1);
    // Setting the mark by hand claims that the new variant was already looked at. It would merge
    // if it were read, so the 0 below shows that the rows were skipped.
    settled.episodesMark = episodesMark();
    EXPECT_EQ(consolidateChanged(settled), 0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("NIGHT SHIFT"), QStringLiteral("Night Shift")}));
}

}  // namespace
}  // namespace vlx::test
