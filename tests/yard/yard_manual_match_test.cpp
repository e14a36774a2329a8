/*
 * Runs manual matching of yard items against a real library database and checks the rows it leaves
 * behind: ids, numbers, names, status and kept candidates. The fixture supplies the collaborators,
 * and its look-up is a stub that records what it was given, so a test can tell whether an item was
 * looked up at all. Each test stores items, applies a choice, then reads the rows back instead of
 * trusting the returned outcome alone. Claims are shared by every set of parts a test makes, which
 * lets one call block another on the same item. The last tests cover remembered matches, first
 * through a whole look-up and re-pick, then on the memory class alone.
 */
#include "app/yard/enrichment/enrichment_wiring.h"
#include "app/yard/enrichment/item_enrichment.h"
#include "app/yard/manual_match.h"
#include "app/yard/media_item_status.h"
#include "app/yard/switching_yard_state.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <future>

namespace {

using vlx::Json;
using vlx::ManualMatchOutcome;
using vlx::ManualMatchRequest;
using vlx::MediaItem;

class ManualMatchTest : public vlx::test::YardEnrichmentFixture {
protected:
    // One claims object per test, handed to each set of parts. Two calls with separately built
    // parts therefore still see each other's claims, which the refusal test depends on, and a test
    // can check afterwards that a claim was given back.
    std::shared_ptr<vlx::ManualMatchClaims> claims = std::make_shared<vlx::ManualMatchClaims>();
    // Atomic because the callback that raises it belongs to parts that may run on a worker thread,
    // as in the test that applies a match through QtConcurrent.
    std::atomic_int batchRuns{0};
    // Guards namesSeenByLookUp while look-ups append to it. Tests read the vector without the
    // lock, so they must do so only once the matching call has returned.
    std::mutex seenMutex;
    std::vector<std::optional<QString>> namesSeenByLookUp;

    // The look-up records the name the item reached it with and settles it.
    vlx::ManualMatchParts manualParts() {
        // The third part is the callback that asks for a batch run. Here it only counts, so a test
        // sees how often queued work would have been started without any being started.
        vlx::ManualMatchParts made{parts(), claims, [this] { ++batchRuns; }};
        made.enrichment.analyzeItem = [this](vlx::LibraryDatabase&, MediaItem& item, const vlx::NamingSettingsSnapshot&,
                                             const vlx::AnalysisProgress&, vlx::VlxProxy*) {
            std::lock_guard lock(seenMutex);
            namesSeenByLookUp.push_back(item.newName);
            item.status = vlx::YardStatus::Review;
        };
        return made;
    }

    // The item starts with a wrong show on purpose: id 11 and one candidate of that id. A match
    // that forgets to replace either leaves 11 or "Wrong Show" visible in the stored row. The file
    // lies under a folder called Show, which matters to names taken from the path.
    qint64 tvItem(const QString& name) {
        MediaItem item = fileItem(QStringLiteral("Show/") + name);
        item.status = vlx::YardStatus::Review;
        item.tmdbId = 11;
        item.candidatesJson = QStringLiteral(R"([{"id": 11, "name": "Wrong Show"}])");
        return add(item);
    }

    // Leaving out season and episode means the user typed no numbers, so they have to come from
    // the file name. The type is Tv unless the test changes it afterwards.
    static ManualMatchRequest request(qint64 id, Json candidate, std::optional<int> season = std::nullopt,
                                      std::optional<int> episode = std::nullopt) {
        ManualMatchRequest made;
        made.itemId = id;
        made.candidate = std::move(candidate);
        made.type = vlx::YardItemType::Tv;
        made.season = season;
        made.episode = episode;
        return made;
    }
};

TEST_F(ManualMatchTest, TheChosenShowAndTheUsersNumbersAreStoredAndNamed) {
    struct Case {
        const char* file;
        Json candidate;
        std::optional<int> season, episode;
        std::optional<qint64> tmdb, tvdb;
        QString keptName;
        int storedSeason, storedEpisode;
        QString newName;
    };
    // The first case has a text id and the _tvdbOnly flag, so 81189 lands in tvdbId and the old
    // tmdbId 11 must be cleared. The second gives its name under "title" and no numbers, so S03E04
    // is read from the file. The third has no name at all; the expected "Show" equals the folder,
    // not the "Example Show" of the file name.
    const std::vector<Case> cases = {
        {"Example.Show.S01E07.mkv", Json{{"id", "81189"}, {"name", "Example Show"}, {"_tvdbOnly", true}}, 2, 5,
         std::nullopt, 81189, QStringLiteral("Example Show"), 2, 5, QStringLiteral("Example Show - S02E05.mkv")},
        {"Example.Show.S03E04.mkv", Json{{"id", 22}, {"title", "Other Show"}}, std::nullopt, std::nullopt, 22,
         std::nullopt, QStringLiteral("Other Show"), 3, 4, QStringLiteral("Other Show - S03E04.mkv")},
        {"Example.Show.S01E02.mkv", Json{{"id", 23}}, 1, 9, 23, std::nullopt, QStringLiteral("Show"), 1, 9,
         QStringLiteral("Show - S01E09.mkv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const qint64 id = tvItem(QString::fromLatin1(c.file));
        EXPECT_EQ(vlx::applyManualMatch(manualParts(), request(id, c.candidate, c.season, c.episode)),
                  ManualMatchOutcome::Applied);
        const MediaItem stored = row(id);
        EXPECT_EQ(stored.tmdbId, c.tmdb);
        EXPECT_EQ(stored.tvdbId, c.tvdb);
        EXPECT_TRUE(stored.manualOverride);
        EXPECT_EQ(stored.season, c.storedSeason);
        EXPECT_EQ(stored.episode, c.storedEpisode);
        EXPECT_EQ(stored.newName, c.newName);
        const std::vector<Json> kept = vlx::decodeJsonListOrEmpty(stored.candidatesJson);
        // The picked show replaces the old candidate list instead of joining it. This has to stop
        // the test on failure, because the next line reads the first element.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(QString::fromStdString(kept[0]["name"].get<std::string>()), c.keptName);
        // The claim must be gone after a successful match, or the item could never be matched
        // again through the same claims.
        EXPECT_FALSE(claims->isClaimed(id));
    }
}

// A show takes the user's season and episode only as a pair, else the pair
// (and the last episode) of its file name; a film's numbers are left alone.
TEST_F(ManualMatchTest, TheNumbersComeAsAPairAndAFilmKeepsItsOwn) {
    struct Case {
        const char* file;
        vlx::YardItemType type;
        std::optional<int> season, episode;
        std::optional<int> storedSeason, storedEpisode, storedEnd;
    };
    // Every item starts as season 1, episode 6, end 7. With 2 and 5 typed, the end must become
    // empty, since a leftover 7 would turn one episode into a range. With only a season or only an
    // episode typed, the typed half is dropped and S03E04-E05 gives 3, 4 and 5. The film ignores
    // the typed 2 and 5 and keeps 1, 6, 7.
    const std::vector<Case> cases = {
        {"Example.Show.S03E04-E05.mkv", vlx::YardItemType::Tv, 2, 5, 2, 5, std::nullopt},
        {"Example.Show.S03E04-E05.mkv", vlx::YardItemType::Tv, 2, std::nullopt, 3, 4, 5},
        {"Example.Show.S03E04-E05.mkv", vlx::YardItemType::Tv, std::nullopt, 7, 3, 4, 5},
        {"Example Film 1999.mkv", vlx::YardItemType::Movie, 2, 5, 1, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.season.value_or(-1) << " " << c.episode.value_or(-1));
        MediaItem item = fileItem(QStringLiteral("Show/") + QString::fromLatin1(c.file));
        item.status = vlx::YardStatus::Review;
        item.season = 1;
        item.episode = 6;
        item.episodeEnd = 7;
        const qint64 id = add(item);
        ManualMatchRequest picked = request(id, Json{{"id", 22}, {"name", "Example"}}, c.season, c.episode);
        // The request helper always makes a Tv request, so the film case needs its type set here.
        picked.type = c.type;
        EXPECT_EQ(vlx::applyManualMatch(manualParts(), picked), ManualMatchOutcome::Applied);
        const MediaItem stored = row(id);
        EXPECT_EQ(stored.season, c.storedSeason);
        EXPECT_EQ(stored.episode, c.storedEpisode);
        EXPECT_EQ(stored.episodeEnd, c.storedEnd);
    }
}

TEST_F(ManualMatchTest, ATheTvdbShowKeepsItsNameInTheMetadataLanguageAndTheRawNameWhenTheServiceFails) {
    vlx::test::MetadataStack stack;
    settings.setString(QStringLiteral("language"), QStringLiteral("fr-FR"));
    vlx::ManualMatchParts made = manualParts();
    // With a client present, the match can ask the metadata service for the show's name in the
    // chosen language. That name, not the one in the picked candidate, then goes into both the
    // candidate list and the file name.
    made.enrichment.client = stack.proxy.get();
    const Json picked = {{"id", "81189"}, {"name", "Example Show"}, {"_tvdbOnly", true}};
    // Gives an empty string unless exactly one candidate is kept, so a wrong count fails the name
    // comparison instead of reading past the list.
    const auto keptName = [&](qint64 id) {
        const std::vector<Json> kept = vlx::decodeJsonListOrEmpty(row(id).candidatesJson);
        return kept.size() == 1 ? QString::fromStdString(kept[0]["name"].get<std::string>()) : QString();
    };

    const qint64 id = tvItem(QStringLiteral("Example.Show.S01E02.mkv"));
    EXPECT_EQ(vlx::applyManualMatch(made, request(id, picked, 1, 2)), ManualMatchOutcome::Applied);
    EXPECT_EQ(keptName(id), QStringLiteral("Les Feux du Port"));
    EXPECT_EQ(row(id).newName, QStringLiteral("Les Feux du Port - S01E02.mkv"));

    // The error must be queued before the match that is to meet it. The second pick uses another
    // show id, 81190, so an answer fetched for the first show cannot stand in for the failed one.
    // The match still counts as applied, with the candidate's own name.
    stack.service.queueServiceError(500, "upstream_failed", "down", "get_series");
    const qint64 other = tvItem(QStringLiteral("Example.Show.S01E03.mkv"));
    EXPECT_EQ(vlx::applyManualMatch(
                  made, request(other, Json{{"id", 81190}, {"name", "Example Show"}, {"_tvdbOnly", true}}, 1, 3)),
              ManualMatchOutcome::Applied);
    EXPECT_EQ(keptName(other), QStringLiteral("Example Show"));
    EXPECT_EQ(row(other).tvdbId, 81190);
}

// Neither the file name nor the request holds a season or episode, so no name can be built and the
// item goes on to the look-up. It must arrive there with no name at all: a progress text left in
// newName could be taken for a real name.
TEST_F(ManualMatchTest, AnItemThatCannotBeNamedYetReachesItsLookUpWithoutThePlaceholder) {
    const qint64 id = tvItem(QStringLiteral("Example Show Finale.mkv"));
    EXPECT_EQ(vlx::applyManualMatch(manualParts(), request(id, Json{{"id", 22}, {"name", "Example Show"}})),
              ManualMatchOutcome::Applied);

    ASSERT_EQ(namesSeenByLookUp.size(), 1u);
    EXPECT_EQ(namesSeenByLookUp[0], std::nullopt);
    const MediaItem stored = row(id);
    EXPECT_EQ(stored.status, QStringLiteral("Review"));
    EXPECT_FALSE(vlx::isPlaceholderName(stored.newName));
}

TEST_F(ManualMatchTest, ASecondChoiceForAnItemWhoseMatchIsStillBeingAppliedIsRefused) {
    const qint64 id = tvItem(QStringLiteral("Example Show Finale.mkv"));
    const qint64 sibling = tvItem(QStringLiteral("Example Show Special.mkv"));
    // Two promises fix the order of the threads. "entered" tells the test that the first match is
    // inside its look-up and so holds its claim; "release" lets that look-up finish. No sleep is
    // needed to make the two calls overlap.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    vlx::ManualMatchParts slow = manualParts();
    slow.enrichment.analyzeItem = [&](vlx::LibraryDatabase&, MediaItem& item, const vlx::NamingSettingsSnapshot&,
                                      const vlx::AnalysisProgress&, vlx::VlxProxy*) {
        // Only the claimed item may block. A promise can be set just once, so a second item
        // passing through here would throw.
        if (item.id == id) {
            entered.set_value();
            released.wait();
        }
        item.status = vlx::YardStatus::Review;
    };
    // The lambda uses slow, id and the promises by reference, so the future has to finish before
    // this test's locals go away.
    QFuture<ManualMatchOutcome> first = QtConcurrent::run([&] {
        return vlx::applyManualMatch(slow, request(id, Json{{"id", 22}, {"name", "Example Show"}}));
    });
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    ManualMatchRequest again = request(sibling, Json{{"id", 33}, {"name", "Other Show"}});
    // The sibling itself is free, but one related item that is claimed refuses the whole request.
    // Nothing may be half done: the sibling keeps show 11 and is not left claimed. A type choice
    // for the busy item is refused by the same claims.
    again.relatedIds = {id};
    EXPECT_EQ(vlx::applyManualMatch(manualParts(), again), ManualMatchOutcome::AlreadyApplying);
    EXPECT_EQ(vlx::setChosenType(manualParts(), id, vlx::YardItemType::Movie), ManualMatchOutcome::AlreadyApplying);
    EXPECT_EQ(row(sibling).tmdbId, 11);
    EXPECT_FALSE(claims->isClaimed(sibling));

    // Must come before the wait, or the look-up and the test would wait for each other forever.
    release.set_value();
    first.waitForFinished();
    EXPECT_EQ(first.result(), ManualMatchOutcome::Applied);
    EXPECT_EQ(row(id).tmdbId, 22);
    // Still TV, so the refused choice of Movie left no trace on the row.
    EXPECT_EQ(row(id).type, QStringLiteral("TV"));
    EXPECT_FALSE(claims->isClaimed(id));
}

TEST_F(ManualMatchTest, RelatedFilesTakeTheShowWithTheirOwnNumbersAndADuplicateIsLeftAlone) {
    const qint64 id = tvItem(QStringLiteral("Example.Show.S01E01.mkv"));
    const qint64 second = tvItem(QStringLiteral("Example.Show.S01E02.mkv"));
    const qint64 copy = tvItem(QStringLiteral("Example.Show.S01E03.mkv"));
    std::atomic_int duplicateChecks{0};
    vlx::ManualMatchParts made = manualParts();
    // Stands in for the exact-copy check: for one item it stores the Duplicate status itself and
    // answers true, for the others false. The match must then leave that status alone, although
    // the copy still takes show 22.
    made.enrichment.markExactBinaryDuplicate = [copy](vlx::LibraryDatabase& database,
                                                      MediaItem& item) -> vlx::Result<bool> {
        if (item.id != copy) return false;
        item.status = vlx::YardStatus::Duplicate;
        if (!vlx::saveMediaItem(database, item)) return tl::make_unexpected(QStringLiteral("save"));
        return true;
    };
    // Stays empty if the check is never called or is called without a set of ids, so the
    // comparison at the end also fails when the check was not limited to the touched items.
    std::optional<QSet<qint64>> checkedIds;
    made.enrichment.checkSameEpisodeDuplicates = [&](vlx::LibraryDatabase&,
                                                     const std::optional<QSet<qint64>>& onlyIds) -> vlx::Result<int> {
        ++duplicateChecks;
        checkedIds = onlyIds;
        return 0;
    };
    ManualMatchRequest picked = request(id, Json{{"id", 22}, {"name", "Example Show"}}, 1, 1);
    // The chosen item is listed among its own related files and must still be handled as one item.
    // The typed 1 and 1 belong to it alone: the second file becomes S01E02 from its own name.
    picked.relatedIds = {second, copy, id};
    EXPECT_EQ(vlx::applyManualMatch(made, picked), ManualMatchOutcome::Applied);

    EXPECT_EQ(row(second).newName, QStringLiteral("Example Show - S01E02.mkv"));
    EXPECT_EQ(row(second).tmdbId, 22);
    EXPECT_EQ(row(copy).status, QStringLiteral("Duplicate"));
    EXPECT_EQ(row(copy).tmdbId, 22);
    EXPECT_EQ(row(id).newName, QStringLiteral("Example Show - S01E01.mkv"));
    // One check covers the whole group. Run per item, it would count 3.
    EXPECT_EQ(duplicateChecks.load(), 1);
    EXPECT_EQ(checkedIds, (QSet<qint64>{id, second, copy}));
}

// The copy check fails for whichever item reaches it first, yet both items must end up Pending and
// unnamed, not just the one that failed. Exactly one batch run is requested for the pair, so the
// queue picks them up again, and both claims are released even on this path.
TEST_F(ManualMatchTest, AFailureHalfWayPutsTheTouchedItemsBackInTheQueue) {
    const qint64 id = tvItem(QStringLiteral("Example.Show.S01E01.mkv"));
    const qint64 second = tvItem(QStringLiteral("Example.Show.S01E02.mkv"));
    vlx::ManualMatchParts failing = manualParts();
    failing.enrichment.markExactBinaryDuplicate = [](vlx::LibraryDatabase&, MediaItem&) -> vlx::Result<bool> {
        return tl::make_unexpected(QStringLiteral("disk read failed"));
    };
    ManualMatchRequest picked = request(id, Json{{"id", 22}, {"name", "Example Show"}}, 1, 1);
    picked.relatedIds = {second};
    EXPECT_EQ(vlx::applyManualMatch(failing, picked), ManualMatchOutcome::Failed);

    for (qint64 touched : {id, second}) {
        EXPECT_EQ(row(touched).status, QStringLiteral("Pending"));
        EXPECT_FALSE(row(touched).newName.has_value());
    }
    EXPECT_EQ(batchRuns.load(), 1);
    EXPECT_FALSE(claims->isClaimed(id));
    EXPECT_FALSE(claims->isClaimed(second));
}

TEST_F(ManualMatchTest, StrandedItemsGoBackToPendingAndOnlyPlaceholderNamesAreDropped) {
    struct Case {
        QString status;
        std::optional<QString> name;
        QString wantStatus;
        std::optional<QString> wantName;
    };
    // Only rows in Processing are stranded. Two of them carry progress texts, which are dropped;
    // the third has a real name, which survives the reset. The Ready row keeps even a placeholder
    // name, because its status puts it out of reach.
    const std::vector<Case> cases = {
        {QStringLiteral("Processing..."), QStringLiteral("Queued..."), QStringLiteral("Pending"), std::nullopt},
        {QStringLiteral("Processing..."), QStringLiteral("Fetching details..."), QStringLiteral("Pending"),
         std::nullopt},
        {QStringLiteral("Processing..."), QStringLiteral("Example Show - S01E02"), QStringLiteral("Pending"),
         QStringLiteral("Example Show - S01E02")},
        {QStringLiteral("Ready"), QStringLiteral("Queued..."), QStringLiteral("Ready"), QStringLiteral("Queued...")},
    };
    QSet<qint64> ids;
    // Keeps the ids in case order for the checks below, which the unordered set cannot do.
    std::vector<qint64> made;
    for (const Case& c : cases) {
        MediaItem item = fileItem(QStringLiteral("x/%1.mkv").arg(made.size()));
        item.status = vlx::StoredYardStatus::fromText(c.status);
        item.newName = c.name;
        made.push_back(add(item));
        ids.insert(made.back());
    }
    ids.insert(made.back() + 100);  // an item that is gone
    // Three of five ids count: the Ready row and the id without a row are skipped without an
    // error.
    EXPECT_EQ(vlx::recoverStrandedItems(manualParts(), ids), 3);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        EXPECT_EQ(row(made[index]).status, cases[index].wantStatus) << index;
        EXPECT_EQ(row(made[index]).newName, cases[index].wantName) << index;
    }
    EXPECT_EQ(batchRuns.load(), 1);
    // The rows are Pending by now, so a repeat finds nothing, returns 0 and must not ask for
    // another batch run.
    EXPECT_EQ(vlx::recoverStrandedItems(manualParts(), ids), 0);
    EXPECT_EQ(batchRuns.load(), 1);
}

TEST_F(ManualMatchTest, TheTypeChoiceSettlesTvOrFilmOnlyAndLooksTheItemUp) {
    MediaItem unknown = fileItem(QStringLiteral("odd/Something.mkv"), QStringLiteral("Unknown"));
    unknown.status = vlx::YardStatus::Review;
    const qint64 id = add(unknown);

    // Unknown is accepted but settles nothing: the call reports Applied, while the type, the
    // override flag and the look-up record stay as they were.
    EXPECT_EQ(vlx::setChosenType(manualParts(), id, vlx::YardItemType::Unknown), ManualMatchOutcome::Applied);
    EXPECT_EQ(row(id).type, QStringLiteral("Unknown"));
    EXPECT_FALSE(row(id).manualOverride);
    EXPECT_TRUE(namesSeenByLookUp.empty());

    EXPECT_EQ(vlx::setChosenType(manualParts(), id, vlx::YardItemType::Movie), ManualMatchOutcome::Applied);
    EXPECT_EQ(row(id).type, QStringLiteral("Movie"));
    EXPECT_TRUE(row(id).manualOverride);
    EXPECT_EQ(row(id).status, QStringLiteral("Review"));
    ASSERT_EQ(namesSeenByLookUp.size(), 1u);
    EXPECT_EQ(namesSeenByLookUp[0], std::nullopt);
    // An id without a row is told apart from a refusal or a failure.
    EXPECT_EQ(vlx::setChosenType(manualParts(), id + 100, vlx::YardItemType::Tv), ManualMatchOutcome::ItemGone);
}

TEST_F(ManualMatchTest, ApplyingTheShowToRelatedFilesUsesTheItemsCurrentId) {
    MediaItem item = fileItem(QStringLiteral("Example.Show.S01E01.mkv"));
    // Without a show id there is nothing to pass on to related files, so the result is empty. Once
    // only tvdbId is set, the candidate carries the _tvdbOnly flag and a name taken from the file.
    EXPECT_FALSE(vlx::currentShowCandidateOf(item));
    item.tvdbId = 81189;
    EXPECT_EQ(*vlx::currentShowCandidateOf(item), (Json{{"id", 81189}, {"name", "Example Show"}, {"_tvdbOnly", true}}));
    // When both ids are set, tmdbId wins: the flag disappears and the name comes from the stored
    // candidate with the same id 22.
    item.tmdbId = 22;
    item.candidatesJson = QStringLiteral(R"([{"id": 22, "name": "Harbour Lights"}])");
    EXPECT_EQ(*vlx::currentShowCandidateOf(item), (Json{{"id", 22}, {"name", "Harbour Lights"}}));
}

// A look-up names an episode of a TheTVDB show with its title, other
// candidates and a folder; picking that show again by hand for the same
// episode puts all of it back without a new look-up.
TEST_F(ManualMatchTest, PickingTheShowALookUpNamedTheEpisodeWithPutsThatNameBack) {
    // Two candidates, where a plain manual match keeps one, so the stored list alone shows whether
    // the old result was put back. The id is text here and a number in the picks, and the two must
    // still compare as equal.
    const QString lookedUpCandidates =
        QStringLiteral(R"([{"id":"81189","name":"Harbour Lights","_tvdbOnly":true},{"id":7,"name":"Harbour"}])");
    struct Case {
        const char* what;
        Json picked;
        std::optional<int> season, episode;
        bool putBack;
    };
    // Each false case changes one thing: the show id, the missing _tvdbOnly flag, which makes
    // 81189 an id of the other database, or the episode number. Any one of these must stop the old
    // name from returning.
    const std::vector<Case> cases = {
        {"the same show", Json{{"id", 81189}, {"name", "Harbour Lights"}, {"_tvdbOnly", true}}, 1, 2, true},
        {"another show", Json{{"id", 81190}, {"name", "Harbour Lights"}, {"_tvdbOnly", true}}, 1, 2, false},
        {"the film database's id", Json{{"id", 81189}, {"name", "Harbour Lights"}}, 1, 2, false},
        {"another episode typed", Json{{"id", 81189}, {"name", "Harbour Lights"}, {"_tvdbOnly", true}}, 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new state for each case, so a match remembered in one case cannot satisfy the next.
        vlx::SwitchingYardState yard;
        vlx::ManualMatchParts made = manualParts();
        vlx::attachYardState(made.enrichment, yard);
        made.enrichment.analyzeItem = [&](vlx::LibraryDatabase&, MediaItem& item, const vlx::NamingSettingsSnapshot&,
                                          const vlx::AnalysisProgress&, vlx::VlxProxy*) {
            std::lock_guard lock(seenMutex);
            namesSeenByLookUp.push_back(item.newName);
            item.tvdbId = 81189;
            item.season = 1;
            item.episode = 2;
            item.episodeTitle = QStringLiteral("The Pier");
            item.newName = QStringLiteral("Harbour Lights - S01E02 - The Pier.mkv");
            item.candidatesJson = lookedUpCandidates;
            item.destinationPath = QStringLiteral("/library/Harbour Lights/Season 01");
            item.status = vlx::YardStatus::Ready;
        };
        MediaItem item = fileItem(QStringLiteral("Show/Harbour.Lights.S01E02.mkv"));
        const qint64 id = add(item);
        // The local copy needs its database id before enrichment, since the row is read back by
        // that id.
        item.id = id;
        vlx::enrichSingleItem(made.enrichment, item);
        const MediaItem named = row(id);
        ASSERT_TRUE(named.newName.has_value());
        // The record of look-ups grows across the cases, so the later check compares with this
        // count and not with a fixed number.
        const std::size_t lookUps = namesSeenByLookUp.size();

        EXPECT_EQ(vlx::applyManualMatch(made, request(id, c.picked, c.season, c.episode)),
                  ManualMatchOutcome::Applied);
        const MediaItem stored = row(id);
        // Comparing with putBack tests both directions: in the false cases the candidates, name
        // and folder must all differ from the looked-up ones.
        EXPECT_EQ(stored.candidatesJson == lookedUpCandidates, c.putBack);
        EXPECT_EQ(stored.newName == named.newName, c.putBack) << stored.newName.value_or(QString()).toStdString();
        EXPECT_EQ(stored.destinationPath == named.destinationPath, c.putBack);
        EXPECT_EQ(namesSeenByLookUp.size(), lookUps) << "a named item is not looked up again";
        EXPECT_TRUE(stored.manualOverride);
        if (c.putBack) {
            EXPECT_EQ(stored.status, QStringLiteral("Ready"));
            EXPECT_EQ(stored.tvdbId, 81189);
            EXPECT_EQ(stored.tmdbId, std::nullopt);
        }
    }
}

TEST(RememberedTvMatchesTest, OnlyANamedTvItemWithANumberedFirstCandidateIsRemembered) {
    struct Case {
        const char* what;
        QString type;
        std::optional<QString> newName;
        std::optional<QString> candidates;
        bool remembered;
    };
    // Each refused case breaks one condition: type, a real name, a first candidate, or an id that
    // reads as a number. "42" as text is accepted, "tt42" is not.
    const std::vector<Case> cases = {
        {"named episode, id as text", QStringLiteral("TV"), QStringLiteral("A - S01E01.mkv"),
         QStringLiteral(R"([{"id":"42","name":"A","_tvdbOnly":true}])"), true},
        {"a film", QStringLiteral("Movie"), QStringLiteral("A (2001).mkv"),
         QStringLiteral(R"([{"id":"42","name":"A","_tvdbOnly":true}])"), false},
        {"no name", QStringLiteral("TV"), QStringLiteral(""), QStringLiteral(R"([{"id":"42","_tvdbOnly":true}])"),
         false},
        {"a placeholder", QStringLiteral("TV"), QStringLiteral("Fetching details..."),
         QStringLiteral(R"([{"id":"42","_tvdbOnly":true}])"), false},
        {"no candidates", QStringLiteral("TV"), QStringLiteral("A - S01E01.mkv"), QStringLiteral("[]"), false},
        {"an id that is no number", QStringLiteral("TV"), QStringLiteral("A - S01E01.mkv"),
         QStringLiteral(R"([{"id":"tt42","_tvdbOnly":true}])"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vlx::RememberedTvMatches memory;
        MediaItem item;
        item.id = 5;
        item.type = vlx::StoredYardItemType::fromText(c.type);
        item.fileName = QStringLiteral("a.s01e01.mkv");
        item.newName = c.newName;
        item.candidatesJson = c.candidates;
        item.season = 1;
        item.episode = 1;
        memory.rememberTvMatch(item);
        MediaItem later = item;
        // The film is turned into a TV item before asking, so a refusal can only come from its not
        // having been remembered. The name is cleared for a similar reason: if it is present
        // afterwards, the memory put it there.
        later.type = vlx::YardItemType::Tv;
        later.newName.reset();
        EXPECT_EQ(memory.reapplyRememberedTvMatch(later, 42, true), c.remembered);
        EXPECT_EQ(later.newName.has_value(), c.remembered);
    }
}

}  // namespace
