// Keys and JSON forms of duplicate groups.
#include "app/core/json.h"
#include "app/trash/duplicates/duplicate_group.h"
#include "tests/catalog/qt_printing.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(DuplicateNameKey, TitlesDifferingInCasePunctuationOrSpacingShareAKey) {
    struct Case {
        QString title;
        std::optional<int> season;
        std::optional<int> episode;
        std::optional<QString> year;
        std::optional<QString> key;
    };
    // The key is the lower-cased title reduced to letters, digits and single spaces, followed by
    // season and episode or else by the year. "The Office (US)" loses its brackets and "  the
    // OFFICE: us " its colon and extra spaces, so both become "the office us". An empty year adds
    // nothing. A title with nothing left, such as "!!!", has no key even with a year; otherwise
    // all such titles of one year would be grouped together. An accent inside a letter stays, as
    // in "amélie", while a separate combining mark is dropped.
    const Case cases[] = {
        {u"The Office (US)"_s, 1, 2, {}, u"the office us|s1e2"_s},
        {u"  the   OFFICE: us "_s, 1, 2, {}, u"the office us|s1e2"_s},
        {u"Heat"_s, {}, {}, u"1995"_s, u"heat|1995"_s},
        {u"Heat"_s, {}, {}, u""_s, u"heat"_s},
        {u"Heat"_s, 3, {}, u"1995"_s, u"heat|1995"_s},  // an episode number is needed beside the season
        {u"Amélie"_s, {}, {}, {}, u"amélie"_s},
        {u"Дом 2"_s, 1, 1, {}, u"дом 2|s1e1"_s},
        {u"Мир 2"_s, 1, 1, {}, u"мир 2|s1e1"_s},
        {u"Cafe\u0301 Noir"_s, {}, {}, {}, u"cafe noir"_s},  // a combining mark is neither letter nor digit
        {u"Tab\tand\u00a0space"_s, {}, {}, {}, u"tab and space"_s},
        {u"Line\u0085Next"_s, {}, {}, {}, u"line next"_s},  // the next-line control is a space
        {u"Bell\u0007Rings"_s, {}, {}, {}, u"bellrings"_s},  // another control character goes
        {u"\U00020000 Story"_s, {}, {}, {}, u"\U00020000 story"_s},  // a letter beyond the first plane stays
        {u"!!!"_s, {}, {}, u"2001"_s, std::nullopt},
        {u""_s, 1, 1, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(duplicateNameKey(c.title, c.season, c.episode, c.year), c.key) << c.title.toStdString();
}

TEST(DuplicateMatchKey, OnlyMatchedRowsWithAUsableIdHaveAKey) {
    struct Case {
        QString status;
        QString kind;
        std::optional<qint64> tmdb;
        std::optional<qint64> tvdb;
        std::optional<int> season;
        std::optional<int> episode;
        std::optional<QString> key;
    };
    // The TVDB id is preferred and the TMDB id steps in when it is missing or not positive: 603
    // with a TVDB id of 0 gives movie:tmdb:603. An id of -1 is as good as none. The status must be
    // exactly "Matched", case included. An episode needs both its season and its episode number,
    // since the id belongs to the whole show and would put different episodes under one key.
    const Case cases[] = {
        {u"Matched"_s, u"movie"_s, 603, 169, {}, {}, u"movie:tvdb:169"_s},
        {u"Matched"_s, u"movie"_s, 603, 0, {}, {}, u"movie:tmdb:603"_s},
        {u"Matched"_s, u"movie"_s, -1, {}, {}, {}, std::nullopt},
        {u"Matched"_s, u"movie"_s, {}, {}, {}, {}, std::nullopt},
        {u"Unknown"_s, u"movie"_s, 603, 169, {}, {}, std::nullopt},
        {u"matched"_s, u"movie"_s, 603, 169, {}, {}, std::nullopt},
        {u"Matched"_s, u"episode"_s, 1400, 79168, 1, 12, u"episode:tvdb:79168:s1e12"_s},
        {u"Matched"_s, u"episode"_s, 1400, {}, 10, 3, u"episode:tmdb:1400:s10e3"_s},
        {u"Matched"_s, u"episode"_s, 1400, 79168, {}, 3, std::nullopt},
        {u"Matched"_s, u"episode"_s, 1400, 79168, 1, {}, std::nullopt},
    };
    // In the failure text -99 stands for a missing id, which keeps it apart from the 0 and -1 used
    // in the cases.
    for (const Case& c : cases)
        EXPECT_EQ(duplicateMatchKey(c.status, c.kind, c.tmdb, c.tvdb, c.season, c.episode), c.key)
            << c.status.toStdString() << ' ' << c.kind.toStdString() << ' ' << c.tmdb.value_or(-99) << ' '
            << c.tvdb.value_or(-99);
}

// Fills every field that the JSON test expects a key for, with a different value in each, so that
// two swapped keys would show up when the group is read back. A field added to the JSON form
// should get a value here too.
DuplicateGroupMember fullMember() {
    DuplicateGroupMember m;
    m.path = u"/lib/Shows/Show/Show.S01E02.mkv"_s;
    m.fileName = u"Show.S01E02.mkv"_s;
    m.kind = u"episode"_s;
    m.id = 42;
    // Larger than a 32-bit integer can hold, so a size narrowed on the way through JSON would not
    // compare equal.
    m.size = 5'000'000'000;
    m.resolution = u"1080p"_s;
    m.contentHash = u"abc"_s;
    m.show = u"Show"_s;
    m.season = 1;
    m.episode = 2;
    m.title = u"Film"_s;
    m.year = u"1999"_s;
    m.qualityVerdict = u"good"_s;
    m.qualityScore = 72.5;
    m.videoCodec = u"hevc"_s;
    m.bitrateKbps = 8000;
    m.versionTag = u"Director's Cut"_s;
    m.fileIdentity = u"803:1a2b"_s;
    m.linkCount = 2;
    m.otherPaths = {u"/lib/Other/Show.S01E02.mkv"_s};
    // The track list is itself JSON but is kept as text; its quotes have to survive being written
    // inside another JSON document.
    m.tracksJson = uR"({"subtitles":[]})"_s;
    m.integrityStatus = u"OK"_s;
    m.matchKey = u"episode:tvdb:1:s1e2"_s;
    return m;
}

TEST(DuplicateGroupJson, GroupsReadBackAsWrittenWithKeysInTableOrder) {
    // Has just the four fields that are written for every member; the rest stays unset or empty.
    DuplicateGroupMember bare;
    bare.path = u"/lib/a.mkv"_s;
    bare.fileName = u"a.mkv"_s;
    bare.kind = u"movie"_s;
    bare.id = 7;
    const DuplicateGroup group{DuplicateGroupType::namingDuplicate, u"name:heat|1995"_s, {fullMember(), bare}};

    const Json written = duplicateGroupToJson(group);
    // Parsing the text and writing it again gives the same text, which includes the order of the
    // keys.
    EXPECT_EQ(written.dump(), Json::parse(written.dump()).dump());
    std::vector<std::string> keys;
    for (const auto& [key, value] : written["e"][0].items()) keys.push_back(key);
    // The order is compared as well as the names, so the JSON type must keep keys as they were
    // inserted; a sorted object would begin with "also".
    EXPECT_EQ(keys, (std::vector<std::string>{"p",  "n",  "m",  "id", "sz", "res", "h",  "show", "s",  "ep", "ti", "y",
                                              "qv", "qs", "vc", "br", "vt", "fi",  "lc", "also", "tj", "is", "mk"}));
    // Unset fields leave no key at all. Writing null for them would not do, because the reader
    // refuses null, as the test of refused members shows with "h".
    EXPECT_EQ(written["e"][1].dump(), R"({"p":"/lib/a.mkv","n":"a.mkv","m":"movie","id":7})");
    EXPECT_EQ(written["t"], "namingDuplicate");

    // Goes through text rather than the object in memory, so number types and escapes are read as
    // they would be from storage.
    const auto read = duplicateGroupFromJson(Json::parse(written.dump()));
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(*read, group);
}

TEST(DuplicateGroupJson, EveryTypeRoundTripsAndAnUnknownTypeReadsAsBoth) {
    for (const DuplicateGroupType type : {DuplicateGroupType::contentDuplicate, DuplicateGroupType::namingDuplicate,
                                          DuplicateGroupType::both, DuplicateGroupType::sameMatch}) {
        // An empty member list is a valid group, so the type can be tried without any members.
        const auto read = duplicateGroupFromJson(duplicateGroupToJson(DuplicateGroup{type, u"k"_s, {}}));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->type, type) << duplicateGroupTypeName(type).toStdString();
    }
    // A type name the reader does not know is no error: the group is kept and its type becomes
    // both.
    const auto unknown = duplicateGroupFromJson(Json::parse(R"({"t":"exact","k":"hash:1","e":[]})"));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->type, DuplicateGroupType::both);
}

TEST(DuplicateGroupJson, MembersWithAValueOfTheWrongTypeAreRefused) {
    // Each text has one thing wrong: the path is missing, a value has the wrong JSON type, a list
    // holds a number among its strings, or the member is not an object. An optional field may be
    // absent, but once its key is there the value must fit.
    const char* const refused[] = {
        R"({"n":"a.mkv","m":"movie","id":1})",
        R"({"p":"/a.mkv","n":"a.mkv","m":"movie","id":"1"})",
        R"({"p":"/a.mkv","n":"a.mkv","m":3,"id":1})",
        R"({"p":"/a.mkv","n":"a.mkv","m":"movie","id":1,"sz":"big"})",
        R"({"p":"/a.mkv","n":"a.mkv","m":"movie","id":1,"qs":"high"})",
        R"({"p":"/a.mkv","n":"a.mkv","m":"movie","id":1,"res":1080})",
        R"({"p":"/a.mkv","n":"a.mkv","m":"movie","id":1,"h":null})",
        R"({"p":"/a.mkv","n":"a.mkv","m":"movie","id":1,"also":"/b.mkv"})",
        R"({"p":"/a.mkv","n":"a.mkv","m":"movie","id":1,"also":["/b.mkv",2]})",
        R"(["/a.mkv"])",
    };
    for (const char* text : refused) EXPECT_FALSE(duplicateMemberFromJson(Json::parse(text)).has_value()) << text;

    // Whole numbers may be written with a fraction of zero and a score without one, so 3.0 reads
    // as id 3, 2.0 as season 2 and 7 as score 7.0. Absent optional keys leave their fields empty.
    const auto lenient = duplicateMemberFromJson(Json::parse(R"({"p":"/a.mkv","n":"a.mkv","m":"movie","id":3.0,
                                                                  "s":2.0,"qs":7})"));
    ASSERT_TRUE(lenient.has_value());
    EXPECT_EQ(lenient->id, 3);
    EXPECT_EQ(lenient->season, 2);
    EXPECT_EQ(lenient->qualityScore, 7.0);
    EXPECT_TRUE(lenient->otherPaths.isEmpty());
    // One bad member fails the whole group; it is not left out, which would make the group look
    // smaller than it is.
    EXPECT_FALSE(duplicateGroupFromJson(Json::parse(R"({"t":"both","k":"hash:1","e":[{"p":"/a.mkv"}]})")));
}

TEST(DuplicateResolutionVariant, OnlyCopiesOfOtherThanOneContentInTwoResolutionsAre) {
    // Builds members that have nothing but a resolution, so the outcome rests on the group type
    // and the resolutions alone.
    const auto group = [](DuplicateGroupType type, std::vector<std::optional<QString>> resolutions) {
        DuplicateGroup g{type, u"k"_s, {}};
        for (auto& resolution : resolutions) {
            DuplicateGroupMember m;
            m.resolution = std::move(resolution);
            g.members.push_back(std::move(m));
        }
        return g;
    };
    using enum DuplicateGroupType;
    EXPECT_TRUE(isResolutionVariant(group(namingDuplicate, {u"1080p"_s, u"2160p"_s})));
    // A copy of unknown resolution neither counts as a further resolution nor hides the difference
    // between the other two.
    EXPECT_TRUE(isResolutionVariant(group(sameMatch, {u"720p"_s, std::nullopt, u"1080p"_s})));
    EXPECT_TRUE(isResolutionVariant(group(both, {u"720p"_s, u"1080p"_s})));
    // The type decides here: copies with identical content cannot really differ in resolution,
    // whatever was stored for them.
    EXPECT_FALSE(isResolutionVariant(group(contentDuplicate, {u"1080p"_s, u"2160p"_s})));
    // The empty and the missing resolution are not values of their own, so 1080p is the one
    // resolution in this group.
    EXPECT_FALSE(isResolutionVariant(group(namingDuplicate, {u"1080p"_s, u"1080p"_s, u""_s, std::nullopt})));
}

}  // namespace
}  // namespace vlx
