#include "app/library/identify/parsed_context.h"
#include "tests/library/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

ParsedContext sample() {
    ParsedContext c;
    c.set(QStringLiteral("type"), QStringLiteral("TV"));
    c.set(QStringLiteral("showName"), QStringLiteral("Show"));
    c.set(QStringLiteral("s"), 2);
    c.set(QStringLiteral("eEnd"), std::monostate{});
    c.set(QStringLiteral("allEpisodes"), QList<int>{3, 4});
    c.set(QStringLiteral("altSE"), SeasonEpisode{1, 5});
    c.set(QStringLiteral("seasonInferred"), false);
    return c;
}

TEST(ParsedContext, KeepsInsertionOrderAndOverwritesInPlace) {
    ParsedContext c = sample();
    c.set(QStringLiteral("s"), 7);
    EXPECT_EQ(c.toString(), QStringLiteral(R"j(ParsedContext({"type":"TV","showName":"Show","s":7,"eEnd":null,)j"
                                           R"j("allEpisodes":[3,4],"altSE":{"s":1,"e":5},"seasonInferred":false}))j"));
    EXPECT_EQ(c.keys(), (QStringList{QStringLiteral("type"), QStringLiteral("showName"), QStringLiteral("s"),
                                     QStringLiteral("eEnd"), QStringLiteral("allEpisodes"), QStringLiteral("altSE"),
                                     QStringLiteral("seasonInferred")}));
}

TEST(ParsedContext, NoneIsPresentButReadsAsNone) {
    const ParsedContext c = sample();
    EXPECT_TRUE(c.contains(QStringLiteral("eEnd")));
    EXPECT_EQ(c.episodeEnd(), std::nullopt);
    EXPECT_FALSE(c.contains(QStringLiteral("e")));
    EXPECT_EQ(c.episode(), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(c.value(QStringLiteral("missing"))));
    EXPECT_EQ(c.season(), 2);
    EXPECT_EQ(c.showName(), QStringLiteral("Show"));
    EXPECT_TRUE(c.isTv());
    EXPECT_EQ(c.seasonEpisodeValue(QStringLiteral("altSE")), (SeasonEpisode{1, 5}));
    EXPECT_EQ(c.intListValue(QStringLiteral("allEpisodes")), (QList<int>{3, 4}));
    // A typed read of another type gives none.
    EXPECT_EQ(c.intValue(QStringLiteral("showName")), std::nullopt);
}

TEST(ParsedContext, MapOperations) {
    ParsedContext c = sample();
    EXPECT_EQ(std::get<int>(c.putIfAbsent(QStringLiteral("s"), [] { return ParsedValue(9); })), 2);
    EXPECT_EQ(std::get<int>(c.putIfAbsent(QStringLiteral("e"), [] { return ParsedValue(9); })), 9);
    const auto plusOne = [](const ParsedValue& v) { return ParsedValue(std::get<int>(v) + 1); };
    EXPECT_EQ(std::get<int>(c.update(QStringLiteral("e"), plusOne)), 10);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(c.update(QStringLiteral("part"), plusOne)));
    EXPECT_FALSE(c.contains(QStringLiteral("part")));
    EXPECT_EQ(std::get<int>(c.update(QStringLiteral("part"), plusOne, [] { return ParsedValue(1); })), 1);
    EXPECT_EQ(std::get<int>(c.remove(QStringLiteral("part"))), 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(c.remove(QStringLiteral("part"))));
    c.removeWhere([](const QString&, const ParsedValue& v) { return std::holds_alternative<std::monostate>(v); });
    EXPECT_FALSE(c.contains(QStringLiteral("eEnd")));
    int visited = 0;
    c.forEach([&](const QString& key, const ParsedValue&) { visited += key.isEmpty() ? 0 : 1; });
    EXPECT_EQ(visited, int(c.entries().size()));
    EXPECT_TRUE(c.isNotEmpty());
    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.toString(), QStringLiteral("ParsedContext({})"));
}

TEST(ParsedContext, KindNames) {
    EXPECT_EQ(mediaKindName(MediaKind::TV), QStringLiteral("TV"));
    EXPECT_EQ(mediaKindName(MediaKind::Movie), QStringLiteral("Movie"));
    EXPECT_EQ(mediaKindName(MediaKind::Photo), QStringLiteral("Photo"));
    EXPECT_EQ(mediaKindName(MediaKind::HomeVideo), QStringLiteral("HomeVideo"));
}

}  // namespace
