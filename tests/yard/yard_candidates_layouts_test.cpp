#include "app/yard/analysis/episode_match.h"
#include "app/yard/analysis/match_candidates.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using vlx::Json;
using vlx::MediaItem;

QString compact(const Json& value) {
    return vlx::toQString(value.dump());
}

TEST(YardCandidates, SeriesSearchCandidatesReadTheIdentifierAndDatesInOrder) {
    struct Case {
        const char* result;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"name":"X"})", R"({"id":0,"_tvdbOnly":true,"name":"N","firstAired":"","image_url":""})"},
        {R"({"id":"12a","firstAired":"2004-09-12"})",
         R"({"id":null,"_tvdbOnly":true,"name":"N","firstAired":"2004-09-12","image_url":""})"},
        {R"({"tvdb_id":"81190","id":7,"first_air_date":"2019-03-03","thumbnail":" https://a/b.jpg "})",
         R"({"id":81190,"_tvdbOnly":true,"name":"N","firstAired":"2019-03-03","image_url":"https://a/b.jpg"})"},
        {R"({"tvdbId":44,"year":1998,"image_url":"u","thumbnail":"t"})",
         R"({"id":44,"_tvdbOnly":true,"name":"N","firstAired":"1998","image_url":"u"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compact(vlx::seriesSearchCandidate(vlx::searchHitRecordOf(Json::parse(c.result)), QStringLiteral("N"))),
                  QString::fromUtf8(c.expected))
            << c.result;
    }
}

TEST(YardCandidates, FilmLayoutsKeepTheirKeyOrder) {
    const vlx::NamingSettings english;
    const vlx::SearchHitRecord hit =
        vlx::searchHitRecordOf(Json::parse(R"({"id":"5003","name":"L'Été Dernier","primary_name":"L'Été Dernier",
        "translations":{"fra":"L'Été Dernier","eng":"Last Summer"},"firstAired":"1998-06-01","year":1998})"));
    EXPECT_EQ(compact(vlx::filmSearchCandidate(hit, english)),
              QStringLiteral(R"({"id":"5003","title":"Last Summer","release_date":"1998-06-01"})"));
    EXPECT_EQ(compact(vlx::filmSearchCandidate(vlx::searchHitRecordOf(Json::parse(R"({"name":"A"})")), english)),
              QStringLiteral(R"({"id":null,"title":"A","release_date":null})"));
    // Values that are not texts are copied as the service wrote them too.
    EXPECT_EQ(compact(vlx::filmSearchCandidate(
                  vlx::searchHitRecordOf(Json::parse(R"({"tvdb_id":5001,"name":"B","release_date":1979.5})")), english)),
              QStringLiteral(R"({"id":5001,"title":"B","release_date":1979.5})"));
    EXPECT_EQ(compact(vlx::userFilmCandidate(5001, QStringLiteral(" Northern Signal "), QStringLiteral("1979"), true)),
              QStringLiteral(R"({"id":5001,"title":"Northern Signal","release_date":"1979","_userMatch":true})"));
    EXPECT_EQ(compact(vlx::userFilmCandidate(5001, QStringLiteral("N"), QString(), false)),
              QStringLiteral(R"({"id":5001,"title":"N","release_date":""})"));
}

TEST(YardCandidates, StoringTheTopNameChangesOnlyAListWhoseFirstEntryIsAnObject) {
    struct Case {
        std::optional<QString> stored;
        std::optional<QString> expected;
        bool logged;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {QString(), QString(), false},
        {QStringLiteral("[]"), QStringLiteral("[]"), false},
        {QStringLiteral("[5,{\"name\":\"A\"}]"), QStringLiteral("[5,{\"name\":\"A\"}]"), false},
        {QStringLiteral("[{\"id\":5,"), QStringLiteral("[{\"id\":5,"), true},
        {QStringLiteral("{\"name\":\"A\"}"), QStringLiteral("{\"name\":\"A\"}"), true},
        {QStringLiteral(R"([{"id":5,"_tvdbOnly":true,"name":"A"}])"),
         QStringLiteral(R"([{"id":5,"_tvdbOnly":true,"name":"B"}])"), false},
        {QStringLiteral(R"([{"id":5, "title":"A"},{"id":6}])"),
         QStringLiteral(R"([{"id":5,"title":"A","name":"B"},{"id":6}])"), false},
    };
    for (const Case& c : cases) {
        vlx::test::LogCapture log;
        MediaItem item;
        item.candidatesJson = c.stored;
        vlx::storeTopCandidates(item, QStringLiteral("B"));
        EXPECT_EQ(item.candidatesJson, c.expected) << c.stored.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("_storeTopCandidates encoding failed:")), c.logged)
            << c.stored.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(YardCandidates, OnlyTheCompactUserMarkOfAnOverriddenItemNamesTheUsersChoice) {
    struct Case {
        bool manual;
        std::optional<qint64> id;
        std::optional<QString> candidates;
        std::optional<qint64> expected;
    };
    const QString marked = QStringLiteral(R"([{"id":5,"name":"A","_tvdbOnly":true,"_userMatch":true}])");
    const Case cases[] = {
        {true, 5, marked, 5},
        {false, 5, marked, std::nullopt},
        {true, std::nullopt, marked, std::nullopt},
        {true, 5, std::nullopt, std::nullopt},
        {true, 5, QStringLiteral(R"([{"id":5,"_userMatch": true}])"), std::nullopt},
        {true, 5, QStringLiteral(R"([{"id":5,"name":"A"}])"), std::nullopt},
    };
    for (const Case& c : cases) {
        MediaItem item;
        item.manualOverride = c.manual;
        item.tvdbId = c.id;
        item.candidatesJson = c.candidates;
        EXPECT_EQ(vlx::userChosenId(item), c.expected) << c.candidates.value_or(QString()).toStdString();
    }
}

}  // namespace
