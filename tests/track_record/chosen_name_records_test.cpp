// What the rename side reads of chosen names written by the library: the
// Track Record entry of a change as undo reads it, and names held back while
// they clash.
#include "app/identify/chosen_names/title_override_service.h"
#include "app/naming/chosen_names.h"
#include "app/track_record/track_record_store.h"
#include "tests/browse/chosen_names_fixture.h"

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class ChosenNameRecordsTest : public test::ChosenNamesFixture {};

// Makes three changes and checks that undo can read each back: a user sets a name, the user clears
// it, and a rematch drops another one. Each entry must hold the state on both sides of its change,
// with no value standing for no chosen name. "Winter Port" is therefore the state after the first
// entry and the state before the second.
TEST_F(ChosenNameRecordsTest, UndoReadsEveryKindOfChangeAsItWasMade) {
    addFilm(u"/lib/Films/Cold Harbour (2011).mkv"_s, u"Cold Harbour"_s, u"2011"_s, 5002, 3100);
    addEpisode(u"/lib/TV/Old Match/Season 1/e1.mkv"_s, u"Old Match"_s, 1);
    // The episode above is filed under id 1, while this name belongs to 90210, the id the rematch
    // step below passes as the one left behind. Adding the name here must leave no entry of its
    // own, since exactly three are expected.
    addChosenName(u"show"_s, 90210, std::nullopt, u"Left behind"_s, u"english"_s);
    const ChosenNameRequest film{u"movie"_s, u"Cold Harbour"_s, 3100, 5002, u"/lib/Films/Cold Harbour (2011).mkv"_s,
                                 u"2011"_s};

    ASSERT_TRUE(database->run(
        [&](DbSession& session) { return setChosenName(session, film, u"Winter Port"_s, u"original"_s, now); }));
    ASSERT_TRUE(database->run([&](DbSession& session) { return clearChosenName(session, film, now); }));
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return dropChosenNamesOfOldMatch(session, u"show"_s, u"/lib/TV/Old Match"_s, {}, {90210}, now);
    }));

    const auto entries = trackRecord();
    // The loop below indexes `expected` by entry position, so a different count has to stop the
    // test here.
    ASSERT_EQ(entries.size(), 3u);
    const MatchJournalEntry expected[] = {
        {u"movie"_s, 3100, 5002, u"Cold Harbour"_s, std::nullopt, TitleOverrideState{u"Winter Port"_s, u"original"_s},
         u"user"_s},
        {u"movie"_s, 3100, 5002, u"Cold Harbour"_s, TitleOverrideState{u"Winter Port"_s, u"original"_s}, std::nullopt,
         u"user"_s},
        {u"show"_s, 90210, std::nullopt, u"Service name"_s, TitleOverrideState{u"Left behind"_s, u"english"_s},
         std::nullopt, u"rematch"_s},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].changeType, u"title_override"_s);
        const auto read = readMatchJournalEntry(entries[i].details);
        // This has to be fatal, as the checks after it dereference `read`.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->kind, expected[i].kind);
        EXPECT_EQ(read->tvdbId, expected[i].tvdbId);
        EXPECT_EQ(read->tmdbId, expected[i].tmdbId);
        EXPECT_EQ(read->serviceName, expected[i].serviceName);
        EXPECT_EQ(read->before, expected[i].before);
        EXPECT_EQ(read->after, expected[i].after);
        EXPECT_EQ(read->reason, expected[i].reason);
    }
}

// The name chosen for 81189, "Quiet Marsh", is what the show 72001 is already called, so it is
// held back and the lookup returns nothing. That holds even though 72001 has a chosen name of its
// own, "Marshes".
TEST_F(ChosenNameRecordsTest, RenamesUseTheServiceNameWhileAChosenNameClashes) {
    addEpisode(u"/lib/TV/Harbour Lights/Season 1/e1.mkv"_s, u"Harbour Lights"_s, 81189);
    addEpisode(u"/lib/TV/Quiet Marsh/Season 1/e1.mkv"_s, u"Quiet Marsh"_s, 72001);
    addChosenName(u"show"_s, 81189, std::nullopt, u"Quiet Marsh"_s);
    addChosenName(u"show"_s, 72001, std::nullopt, u"Marshes"_s);

    const auto names = readChosenNames(*database, u"Test"_s);
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->showName(81189, std::nullopt), std::nullopt);
    // Only the clashing name is withheld; the other show's choice still applies.
    EXPECT_EQ(names->showName(72001, std::nullopt), u"Marshes"_s);
}

}  // namespace
}  // namespace vlx
