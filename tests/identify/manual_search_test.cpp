// Searching by hand against the local metadata service: names, years, typed
// ids and pasted links, and the one message that says why nothing was found.
#include "app/identify/metadata/manual_search.h"
#include "tests/identify/metadata_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vlx::Json;
using vlx::test::FakeMetadataService;
using vlx::test::MetadataStack;

// Reads the id as a number: at() throws when the key is missing and get throws when the id was
// left as text, so either fails the test that called it.
std::vector<qint64> idsOf(const std::vector<Json>& candidates) {
    std::vector<qint64> ids;
    for (const Json& candidate : candidates) ids.push_back(candidate.at("id").get<qint64>());
    return ids;
}

class ManualSearchTest : public ::testing::Test {
protected:
    // Look-ups must be on before a search runs; with the setting off a search ends as lookupsOff
    // and asks for nothing to be found.
    void SetUp() override { stack.settings.setBool(QStringLiteral("use_tvdb"), true); }

    // The candidates in the form the Switching Yard stores.
    std::vector<Json> search(const QString& query, vlx::ManualSearchKind kind = vlx::ManualSearchKind::series,
                             std::optional<int> year = std::nullopt) {
        std::vector<Json> stored;
        for (const vlx::MatchCandidate& candidate : manual.searchManual(query, kind, year))
            stored.push_back(vlx::matchCandidateJson(candidate));
        return stored;
    }
    // The marker keeps "no message" apart from a message that is an empty string.
    QString message() const { return manual.message().value_or(QStringLiteral("<none>")); }

    // Must stay declared before manual, which is built from this stack's proxy and settings:
    // members are constructed in this order and destroyed in reverse, so the stack outlives the
    // search that uses it.
    MetadataStack stack;
    vlx::ManualSearch manual{*stack.proxy, stack.settings, [](const vlx::ErrorReport&) {}};
};

TEST_F(ManualSearchTest, ANameFindsTheSeriesAsCandidatesTheScreensRead) {
    const auto found = search(QStringLiteral("Harbour Lights"));
    ASSERT_EQ(idsOf(found), (std::vector<qint64>{81189, 81190}));
    const Json& first = found.front();
    EXPECT_EQ(first.at("name"), "Harbour Lights");
    EXPECT_EQ(first.at("first_air_date"), "2004-01-01");
    EXPECT_EQ(first.at("_tvdbOnly"), true);
    EXPECT_EQ(first.at("overview"), "A lighthouse keeper's family guards the harbour and its secrets.");
    EXPECT_EQ(message(), QStringLiteral("<none>"));
}

// Dumps the whole list into one string, so a comparison covers the order of the keys as well as
// their values. The expected texts are not in alphabetical order, so the order in which
// matchCandidateJson writes the keys is part of the result.
QString compactText(const std::vector<Json>& candidates) {
    return vlx::toQString(Json(candidates).dump());
}

// Each kind's candidates have one layout with their keys in order, whichever
// spelling the service gave the identifier in.
TEST_F(ManualSearchTest, CandidatesHaveOneLayoutPerKindWithTheirKeysInOrder) {
    // The first hit has its id as text under tvdb_id, the second as a number under tvdbId. For the
    // first, the English translation is expected to win over the name and primary_name, and the
    // year 1998 becomes "1998" for a film but "1998-01-01" for a series. The second has no year,
    // so its date is an empty string rather than a missing key.
    const std::string hits = R"({"ok":true,"results":[{"tvdb_id":"5003","name":"L'Été Dernier",
        "primary_name":"L'Été Dernier","translations":{"fra":"L'Été Dernier","eng":"Last Summer"},"year":1998},
        {"tvdbId":3,"name":"B"}]})";
    // Replies are queued per operation and used once. The film and series searches therefore each
    // get these hits, and the later Harbour Lights search, also a search_series, gets the
    // service's own records again.
    stack.service.queueReply({200, hits}, "search_movie");
    stack.service.queueReply({200, hits}, "search_series");
    EXPECT_EQ(compactText(search(QStringLiteral("Last Summer"), vlx::ManualSearchKind::film)),
              QStringLiteral(R"([{"id":5003,"title":"Last Summer","release_date":"1998","image_url":"","_tvdbOnly":true},)"
                             R"({"id":3,"title":"B","release_date":"","image_url":"","_tvdbOnly":true}])"));
    EXPECT_EQ(compactText(search(QStringLiteral("Last Summer"))),
              QStringLiteral(R"([{"id":5003,"name":"Last Summer","first_air_date":"1998-01-01","image_url":"",)"
                             R"("_tvdbOnly":true},{"id":3,"name":"B","first_air_date":"","image_url":"",)"
                             R"("_tvdbOnly":true}])"));

    // The service sends the second Harbour Lights' identifier as text.
    const auto harbour = search(QStringLiteral("Harbour Lights"));
    // Stops the test before front() and back(), which are undefined on an empty list.
    ASSERT_EQ(harbour.size(), 2u);
    EXPECT_EQ(vlx::toQString(harbour.front().dump()),
              QStringLiteral(R"({"id":81189,"name":"Harbour Lights","first_air_date":"2004-01-01",)"
                             R"("image_url":"https://artworks.example/harbour-lights-2004.jpg","_tvdbOnly":true,)"
                             R"("overview":"A lighthouse keeper's family guards the harbour and its secrets."})"));
    EXPECT_EQ(harbour.back().at("id"), 81190);
}

// A pasted link's slug is searched with its dashes as spaces and keeps the
// results whose slug it is, whatever their letter case.
TEST_F(ManualSearchTest, ALinkKeepsTheResultsOfItsSlugInAnyLetterCase) {
    // The first result has no slug and must be dropped. The second differs from the pasted slug in
    // letter case alone and must stay, with its textual id turned into the number 81189.
    stack.service.queueReply({200, R"({"ok":true,"results":[{"tvdb_id":7,"name":"Other"},
        {"tvdb_id":"81189","name":"Harbour Lights","slug":"Harbour-Lights"}]})"},
                             "search_series");
    EXPECT_EQ(idsOf(search(QStringLiteral("https://thetvdb.com/series/harbour-lights"))),
              (std::vector<qint64>{81189}));
    EXPECT_EQ(stack.service.requests().at(0).params.at("query"), "harbour lights");
}

// Without a year both films come back, 5001 ahead of 5002. With 2011 just 5002 is left, and with
// 1750, which neither film has, the list is empty instead of falling back to the unfiltered one.
TEST_F(ManualSearchTest, AFilmYearPutsThatYearFirstAndDropsFilmsOfOtherYears) {
    EXPECT_EQ(idsOf(search(QStringLiteral("Northern Signal"), vlx::ManualSearchKind::film)),
              (std::vector<qint64>{5001, 5002}));
    const auto of2011 = search(QStringLiteral("Northern Signal"), vlx::ManualSearchKind::film, 2011);
    ASSERT_EQ(idsOf(of2011), (std::vector<qint64>{5002}));
    EXPECT_EQ(of2011.front().at("title"), "Northern Signal");
    EXPECT_EQ(of2011.front().at("release_date"), "2011");
    // A year the service does not take still filters the list here.
    EXPECT_TRUE(search(QStringLiteral("Northern Signal"), vlx::ManualSearchKind::film, 1750).empty());
}

TEST_F(ManualSearchTest, TypedIdsAndPastedLinksFindTheirRecord) {
    struct Case {
        const char* typed;
        vlx::ManualSearchKind kind;
        std::vector<qint64> ids;
    };
    // Covers a bare number, an id with its kind in front, a link that has nothing but a slug, a
    // link without a scheme, one that starts at "//" with the id in its query, and a film link.
    // The kind passed agrees with the kind in the text; a mismatch is a refusal with its own
    // message, tested further down.
    const Case cases[] = {
        {"81189", vlx::ManualSearchKind::series, {81189}},
        {"series-81190", vlx::ManualSearchKind::series, {81190}},
        {"https://thetvdb.com/series/harbour-lights", vlx::ManualSearchKind::series, {81189}},
        {"thetvdb.com/dereferrer/series/81189", vlx::ManualSearchKind::series, {81189}},
        {"//www.thetvdb.com/?tab=series&id=81190", vlx::ManualSearchKind::series, {81190}},
        {"https://thetvdb.com/dereferrer/movie/5002", vlx::ManualSearchKind::film, {5002}},
    };
    for (const Case& c : cases) {
        // Names the typed text in a failure, since the rows share the same checks.
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(idsOf(search(QString::fromLatin1(c.typed), c.kind)), c.ids);
        EXPECT_EQ(message(), QStringLiteral("<none>"));
    }
    // A look-up by id gives the bare year "2004" as the date, while a search by name gives
    // "2004-01-01" for the same series. Code that reads first_air_date has to accept both lengths.
    const auto byId = search(QStringLiteral("81189"));
    ASSERT_EQ(byId.size(), 1u);
    EXPECT_EQ(byId.front().at("name"), "Harbour Lights");
    EXPECT_EQ(byId.front().at("first_air_date"), "2004");
}

TEST_F(ManualSearchTest, ATypedIdTakesItsCandidateFromTheRecordAsTheServiceWritesIt) {
    struct Case {
        vlx::ManualSearchKind kind;
        const char* record;
        const char* name;
        const char* date;
        const char* image;
    };
    const Case cases[] = {
        // The picture is taken as written, "image" before "image_url", whatever its address.
        {vlx::ManualSearchKind::film,
         R"({"name": "Cold Harbour", "year": 2003, "image": " ftp://pictures.example/a.jpg ",
             "image_url": "https://pictures.example/b.jpg"})",
         "Cold Harbour", "2003", "ftp://pictures.example/a.jpg"},
        // A title stands in for a missing name; the first release gives the year.
        {vlx::ManualSearchKind::film,
         R"({"title": "Cold Harbour", "releases": [{"date": "2004-02-01"}], "image_url": "https://pictures.example/b.jpg"})",
         "Cold Harbour", "2004", "https://pictures.example/b.jpg"},
        // A series whose slug, network and status are oddly written is still offered.
        {vlx::ManualSearchKind::series,
         R"({"name": "Cold Harbour", "firstAired": "2001-09-09", "slug": 7, "originalNetwork": {"name": 5},
             "status": {"name": [1]}, "seasons": "all"})",
         "Cold Harbour", "2001", ""},
    };
    // Raised before use, so the cases ask for 7201, 7202 and 7203. None of the records contains an
    // id, so the id in the candidate has to come from the typed number, and no case repeats the id
    // of an earlier one.
    qint64 id = 7200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const bool film = c.kind == vlx::ManualSearchKind::film;
        // A film and a series differ in three places: the operation asked, the field that wraps
        // the record in the reply, and the candidate's keys for name and date.
        const char* field = film ? "movie" : "series";
        // Each record is parsed and nested in a well-formed reply, so the oddities under test are
        // in the record and not in the envelope around it.
        stack.service.queueReply({200, Json{{"ok", true}, {field, Json::parse(c.record)}}.dump()},
                                 film ? "get_movie" : "get_series");
        const auto found = search(QString::number(++id), c.kind);
        // Both checks that there is exactly one candidate and guards the front() calls below.
        ASSERT_EQ(idsOf(found), (std::vector<qint64>{id}));
        EXPECT_EQ(found.front().at(film ? "title" : "name"), c.name);
        EXPECT_EQ(found.front().at(film ? "release_date" : "first_air_date"), c.date);
        // Surrounding spaces are trimmed from the address, and a record without any picture gives
        // an empty string, so the key can be read with at() in all three cases.
        EXPECT_EQ(found.front().at("image_url"), c.image);
    }
}

TEST_F(ManualSearchTest, AnUnknownBareNumberIsSearchedAsANameButALinkSaysTheIdIsUnknown) {
    // A bare number may also be a title. When no record has that id, the text goes on to the name
    // search, which the one search_series request shows; finding nothing there is not an error and
    // leaves no message.
    EXPECT_TRUE(search(QStringLiteral("4242")).empty());
    EXPECT_EQ(stack.service.requestCount("search_series"), 1u);
    EXPECT_EQ(message(), QStringLiteral("<none>"));

    // The "series-" prefix makes the number clearly an id, so the empty result is explained with
    // that id and kind.
    EXPECT_TRUE(search(QStringLiteral("series-4242")).empty());
    EXPECT_EQ(message(), QStringLiteral("TheTVDB has no TV show with id 4242."));
}

TEST_F(ManualSearchTest, RefusalsAndFailuresEndInTheSharedMessage) {
    struct Case {
        const char* name;
        // Changes the settings or queues a reply on the case's own stack. It runs after the
        // ManualSearch is built, so settings have to be read when a search starts, not once at
        // construction.
        std::function<void(MetadataStack&)> arrange;
        const char* typed;
        vlx::ManualSearchKind kind;
        QString message;
        vlx::ManualSearchStatus status;
        const char* serviceError = nullptr;  // the hosted service's error code the screens show, if any
    };
    using Status = vlx::ManualSearchStatus;
    // Status and message are independent: a link of the wrong kind or a slug nobody has still
    // counts as searched, although it has a message. Offline and lookupsOff are refusals made from
    // the settings, and failed covers both an error reply and a service that cannot be reached.
    // The last three rows also expect an error code in the answer.
    const Case cases[] = {
        {"wrong kind of link", [](MetadataStack&) {}, "series-81189", vlx::ManualSearchKind::film,
         QStringLiteral("That TheTVDB link is for a TV show, and this is a movie. Paste the link to the movie page "
                        "instead."),
         Status::searched},
        {"slug nobody has", [](MetadataStack&) {}, "https://thetvdb.com/series/quiet-marsh",
         vlx::ManualSearchKind::series,
         QStringLiteral("VLX could not find that TheTVDB page by its link. Open the page and paste the number shown "
                        "as its ID instead."),
         Status::searched},
        {"offline", [](MetadataStack& s) { s.settings.setBool(QStringLiteral("use_online_mode"), false); },
         "Harbour Lights", vlx::ManualSearchKind::series,
         QStringLiteral("Offline mode is on, so online search is unavailable. Turn it on in Settings → General → "
                        "Connectivity."),
         Status::offline},
        {"TheTVDB off", [](MetadataStack& s) { s.settings.setBool(QStringLiteral("use_tvdb"), false); },
         "Harbour Lights", vlx::ManualSearchKind::series,
         QStringLiteral(
             "No metadata source is enabled. Turn on TheTVDB lookups in Settings → General → Connectivity to search."),
         Status::lookupsOff},
        {"service error", [](MetadataStack& s) { s.service.queueServiceError(400, "bad_query", "no", "search_movie"); },
         "Northern Signal", vlx::ManualSearchKind::film,
         QStringLiteral("The metadata service could not answer that search (bad_query). Try again shortly."),
         Status::failed,
         "bad_query"},
        {"clock refused",
         [](MetadataStack& s) { s.service.queueServiceError(400, "clock_skew", "no", "search_movie"); },
         "Northern Signal", vlx::ManualSearchKind::film,
         QStringLiteral("Your computer's clock looks wrong, so the request was refused. Fix the date and time, then "
                        "try again."),
         Status::failed, "clock_skew"},
        {"nothing listens",
         [](MetadataStack& s) {
             // Points the address at a local one that nothing listens on, so the connection itself
             // fails and no reply arrives; the code is then "unreachable".
             s.settings.setString(QString::fromLatin1(vlx::kMetadataServiceUrlKey), vlx::test::closedLocalAddress());
         },
         "Quiet Marsh", vlx::ManualSearchKind::series,
         QStringLiteral("Search failed. Check your connection and try again."), Status::failed, "unreachable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's stack, and manual below hides the fixture's search. A fresh pair per
        // case keeps changed settings and queued replies from reaching the next one.
        MetadataStack stack;
        // Set before arrange runs, so that the case which turns TheTVDB off has the last word.
        stack.settings.setBool(QStringLiteral("use_tvdb"), true);
        vlx::ManualSearch manual(*stack.proxy, stack.settings, [](const vlx::ErrorReport&) {});
        c.arrange(stack);
        // Has to be connected before the search, as a spy does not see signals sent earlier.
        QSignalSpy changed(&manual, &vlx::ManualSearch::messageChanged);
        const vlx::ManualSearchAnswer answer =
            manual.answerManualSearch(QString::fromUtf8(c.typed), c.kind, std::nullopt);
        EXPECT_TRUE(answer.candidates.empty());
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(manual.message().value_or(QString()), c.message);
        // fromLatin1 of a null pointer gives a null QString, which compares equal to the empty one
        // used when the answer has no service error. A row without a code thus expects none.
        EXPECT_EQ(answer.serviceError ? answer.serviceError->code : QString(), QString::fromLatin1(c.serviceError));
        // Asks for at least one signal and not an exact number, since clearing and setting the
        // message may both report a change.
        EXPECT_FALSE(changed.isEmpty());
        // The next search starts without the old message.
        manual.searchManual(QStringLiteral("   "), vlx::ManualSearchKind::series, std::nullopt);
        // A query of nothing but spaces is enough to clear the message the case has just left.
        EXPECT_EQ(manual.message(), std::nullopt);
    }
}

// Without a usable service address nothing is sent: the answer says the
// service is not configured (never "try again", and never "turn on TheTVDB",
// which would not help), and keeps the TheTVDB id the text gave for the
// screens that can match by it alone.
TEST_F(ManualSearchTest, WithoutAServiceNothingIsAskedAndTheAnswerSaysTheServiceIsNotConfigured) {
    // The brackets hold the reason, and the rest of the sentence stays the same. An address in
    // clear text gives another reason, that it must be https.
    const QString notSet = QStringLiteral(
        "No metadata service is configured (the hosted metadata service address is not set), so VLX cannot search "
        "for names or look TheTVDB ids up.");
    struct Case {
        const char* name;
        const char* address;
        bool tvdb;
        const char* typed;
        vlx::ManualSearchKind kind;
        // The id expected in unlookedId: set when the text names an id of the kind searched for. A
        // slug has no number to give, and "series-81189" in a film search gives none either,
        // because that id belongs to the other kind.
        std::optional<qint64> id;
        QString message;
    };
    // An empty address and one of a single space both count as not set. The second row shows that
    // the missing service is reported ahead of the disabled look-ups, and the row with the other
    // kind of link shows that the link message replaces the text while the status stays
    // notConfigured.
    const Case cases[] = {
        {"a name", "", true, "Quiet Marsh", vlx::ManualSearchKind::series, std::nullopt, notSet},
        {"TheTVDB look-ups off too", "", false, "Quiet Marsh", vlx::ManualSearchKind::series, std::nullopt, notSet},
        {"a typed id", "", true, "81189", vlx::ManualSearchKind::series, 81189, notSet},
        {"a link with its id", " ", true, "https://thetvdb.com/dereferrer/movie/5002", vlx::ManualSearchKind::film,
         5002, notSet},
        {"a link by its name", "", true, "https://thetvdb.com/series/quiet-marsh", vlx::ManualSearchKind::series,
         std::nullopt, notSet},
        {"a link of the other kind", "", true, "series-81189", vlx::ManualSearchKind::film, std::nullopt,
         QStringLiteral("That TheTVDB link is for a TV show, and this is a movie. Paste the link to the movie page "
                        "instead.")},
        {"an address in clear text", "http://metadata.example", true, "movie-5002", vlx::ManualSearchKind::film, 5002,
         QStringLiteral("No metadata service is configured (the hosted metadata service address must be an https "
                        "address), so VLX cannot search for names or look TheTVDB ids up.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetadataStack stack;
        stack.settings.setBool(QStringLiteral("use_tvdb"), c.tvdb);
        stack.settings.setString(QString::fromLatin1(vlx::kMetadataServiceUrlKey), QString::fromLatin1(c.address));
        vlx::ManualSearch manual(*stack.proxy, stack.settings, [](const vlx::ErrorReport&) {});
        // A year is passed for every row, to show that it changes neither the refusal nor the id
        // that is kept.
        const vlx::ManualSearchAnswer answer = manual.answerManualSearch(QString::fromUtf8(c.typed), c.kind, 2011);
        EXPECT_EQ(answer.status, vlx::ManualSearchStatus::notConfigured);
        EXPECT_TRUE(answer.candidates.empty());
        EXPECT_EQ(answer.unlookedId, c.id);
        EXPECT_FALSE(answer.serviceError.has_value());
        EXPECT_EQ(manual.message().value_or(QString()), c.message);
        EXPECT_TRUE(stack.service.requests().empty());
    }
    // The same id with the service there is looked up and answered.
    const vlx::ManualSearchAnswer found =
        manual.answerManualSearch(QStringLiteral("81189"), vlx::ManualSearchKind::series, std::nullopt);
    // This answer comes from the fixture's own search, whose stack kept its service address. The
    // id is looked up, so it appears as a candidate and unlookedId stays empty.
    EXPECT_EQ(found.status, vlx::ManualSearchStatus::searched);
    ASSERT_EQ(found.candidates.size(), 1u);
    EXPECT_EQ(found.candidates.front().name, QStringLiteral("Harbour Lights"));
    EXPECT_FALSE(found.unlookedId.has_value());
}

// Two searches overlap on one ManualSearch, so the message belongs to the search started last and
// not to the one that finishes last.
TEST_F(ManualSearchTest, ALateAnswerOfAnOlderSearchDoesNotOverwriteWhatTheNewerOneSaid) {
    FakeMetadataService::Reply slowFailure;
    slowFailure.status = 400;
    slowFailure.body = R"({"ok": false, "error": "bad_query", "detail": "slow"})";
    // Long enough for the newer search to start, and normally to finish, while this failure is
    // still on its way.
    slowFailure.delay = 600ms;
    stack.service.queueReply(slowFailure, "search_movie");
    // launch::async forces a separate thread; a deferred call would not start until get(), and the
    // two searches would never overlap.
    auto older = std::async(std::launch::async, [this] {
        return manual.searchManual(QStringLiteral("Northern Signal"), vlx::ManualSearchKind::film,
                                   std::nullopt);
    });
    // Waits until the older request has reached the service. Without this the test thread could
    // search first, and the film search would become the newer one. The deadline keeps a request
    // that never arrives from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (stack.service.requestCount("search_movie") == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(stack.service.requestCount("search_movie"), 1u);
    const auto newer = search(QStringLiteral("Harbour Lights"));
    // The older search must be finished before the message is read, or the check could pass simply
    // because its failure had not come in yet.
    ASSERT_EQ(older.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(older.get().empty());
    EXPECT_EQ(newer.size(), 2u);
    // Taken alone, the bad_query failure would have left a message. None is expected, because the
    // newer search succeeded and had nothing to say.
    EXPECT_EQ(manual.message(), std::nullopt);
}

}  // namespace
