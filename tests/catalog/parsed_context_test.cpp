/*
 * Compares the text form of parsed names with exact strings, key order included. A helper builds
 * one filled episode, which is written once for each reading, so that differences in the text come
 * from the reading alone. A film and the plain kind names are checked beside it.
 */
#include "app/catalog/names/parsed_context.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// Sets both flags and altSE so that the keys which depend on them have something to show. The
// token text writes altSE as {"s":1,"e":5}; the pattern text leaves it out, together with
// allEpisodes and bareNumericSE.
ParsedContext episode(EpisodeReading reading) {
    ParsedContext c;
    c.kind = MediaKind::TV;
    c.showName = QStringLiteral("Show");
    c.tv.reading = reading;
    c.tv.season = 2;
    c.tv.episode = 3;
    c.tv.allEpisodes = {3, 4};
    c.tv.altSE = SeasonEpisode{1, 5};
    c.tv.showNameFromPath = true;
    c.tv.extra = true;
    return c;
}

// Each reading writes its own fields in its own order; the token reading adds what it learns
// from the folders and the whole name only when it is true, after the rest.
TEST(ParsedContext, TextFormFollowsTheReading) {
    EXPECT_EQ(episode(EpisodeReading::Tokens).toString(),
              QStringLiteral(R"j(ParsedContext({"type":"TV","showName":"Show","s":2,"e":3,"eEnd":null,)j"
                             R"j("allEpisodes":[3,4],"part":null,"partLetter":null,"candidateTitle":"",)j"
                             R"j("seasonInferred":false,"bareNumericSE":false,"altSE":{"s":1,"e":5},"year":null,)j"
                             R"j("showNameFromPath":true,"extra":true}))j"));
    EXPECT_EQ(episode(EpisodeReading::Patterns).toJson(),
              QStringLiteral(R"j({"type":"TV","showName":"Show","showNameFromPath":true,"s":2,"e":3,"eEnd":null,)j"
                             R"j("part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,)j"
                             R"j("year":null,"extra":true})j"));
    // A flag that is false must leave no key at all, so the check is for the key's name and not
    // for "extra":false.
    ParsedContext tokensWithoutFlags = episode(EpisodeReading::Tokens);
    tokensWithoutFlags.tv.showNameFromPath = false;
    tokensWithoutFlags.tv.extra = false;
    EXPECT_FALSE(tokensWithoutFlags.toJson().contains(QStringLiteral("showNameFromPath")));
    EXPECT_FALSE(tokensWithoutFlags.toJson().contains(QStringLiteral("extra")));
    // The kind is not set: a new ParsedContext has to start as a film, as the expected type Movie
    // shows.
    ParsedContext film;
    film.showName = QStringLiteral("Amélie");
    film.film.edition = QStringLiteral("Director's Cut");
    EXPECT_EQ(film.toJson(), QStringLiteral(R"j({"type":"Movie","showName":"Amélie","s":null,"e":null,"eEnd":null,)j"
                                            R"j("candidateTitle":"","year":null,"edition":"Director's Cut"})j"));
}

TEST(ParsedContext, KindNames) {
    EXPECT_EQ(mediaKindName(MediaKind::TV), QStringLiteral("TV"));
    EXPECT_EQ(mediaKindName(MediaKind::Movie), QStringLiteral("Movie"));
    EXPECT_EQ(mediaKindName(MediaKind::Photo), QStringLiteral("Photo"));
    EXPECT_EQ(mediaKindName(MediaKind::HomeVideo), QStringLiteral("HomeVideo"));
}

}  // namespace
