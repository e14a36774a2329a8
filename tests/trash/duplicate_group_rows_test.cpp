// The header of a duplicate group's card: its title, how the copies differ
// and the space that keeping one copy frees.
#include "app/trash/duplicates/duplicate_group_rows.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Show, season and episode can each be missing, since the title has to cope with any of them being
// unknown.
DuplicateGroupMember episodeCopy(const QString& fileName, std::optional<QString> show, std::optional<int> season,
                                 std::optional<int> episode) {
    DuplicateGroupMember copy;
    copy.path = u"/tv/"_s + fileName;
    copy.fileName = fileName;
    copy.kind = u"episode"_s;
    copy.show = std::move(show);
    copy.season = season;
    copy.episode = episode;
    return copy;
}

DuplicateGroupMember filmCopy(const QString& fileName, std::optional<QString> title, std::optional<QString> year) {
    DuplicateGroupMember copy;
    copy.path = u"/films/"_s + fileName;
    copy.fileName = fileName;
    copy.kind = u"movie"_s;
    copy.title = std::move(title);
    copy.year = std::move(year);
    return copy;
}

// Title and year stay unset, so what the subtitle and the wasted bytes come out as rests on size,
// resolution and codec.
DuplicateGroupMember sizedCopy(const QString& fileName, std::optional<qint64> size,
                               std::optional<QString> resolution = std::nullopt,
                               std::optional<QString> codec = std::nullopt) {
    DuplicateGroupMember copy = filmCopy(fileName, std::nullopt, std::nullopt);
    copy.size = size;
    copy.resolution = std::move(resolution);
    copy.videoCodec = std::move(codec);
    return copy;
}

// The key is the same for every group here; none of the expected texts is taken from it.
DuplicateGroup groupOf(DuplicateGroupType type, std::vector<DuplicateGroupMember> members) {
    return DuplicateGroup{type, u"name:x"_s, std::move(members)};
}

TEST(DuplicateGroupRows, TitleComesFromTheFirstCopyThatCanNameTheGroup) {
    struct Case {
        const char* name;
        std::vector<DuplicateGroupMember> copies;
        QString title;
    };
    // The copies are searched in order for one with a show or film title, and an empty title
    // counts as none. In the empty show name case the second copy supplies the season and episode
    // as well, so the result is S02E03 and not the first copy's S01E01. When no copy has a title,
    // the first file name loses what follows its last dot, so Heat.1995.1080p.mkv becomes
    // Heat.1995.1080p; the year is not added to a file name.
    const std::vector<Case> cases{
        {"episode with season and episode, two digits each",
         {episodeCopy(u"a.mkv"_s, u"Dark"_s, 3, 12)},
         u"Dark S03E12"_s},
        {"single digits padded", {episodeCopy(u"a.mkv"_s, u"Dark"_s, 1, 2)}, u"Dark S01E02"_s},
        {"episode without its number gives the show alone",
         {episodeCopy(u"a.mkv"_s, u"Dark"_s, 3, std::nullopt)},
         u"Dark"_s},
        {"first copy has no show name, the second has",
         {episodeCopy(u"a.mkv"_s, std::nullopt, 1, 1), episodeCopy(u"b.mkv"_s, u"Dark"_s, 1, 1)},
         u"Dark S01E01"_s},
        {"empty show name does not count",
         {episodeCopy(u"a.mkv"_s, u""_s, 1, 1), episodeCopy(u"b.mkv"_s, u"Dark"_s, 2, 3)},
         u"Dark S02E03"_s},
        {"film with year", {filmCopy(u"a.mkv"_s, u"Heat"_s, u"1995"_s)}, u"Heat (1995)"_s},
        {"film without year", {filmCopy(u"a.mkv"_s, u"Heat"_s, u""_s)}, u"Heat"_s},
        {"no title anywhere: first file name without its extension",
         {filmCopy(u"Heat.1995.1080p.mkv"_s, std::nullopt, u"1995"_s), filmCopy(u"b.mkv"_s, u""_s, std::nullopt)},
         u"Heat.1995.1080p"_s},
        {"file name without a dot stays whole", {filmCopy(u"Heat"_s, std::nullopt, std::nullopt)}, u"Heat"_s},
        {"no copies", {}, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The title does not depend on how the group was found, so one group type serves for all
        // cases.
        EXPECT_EQ(rowTitle(groupOf(DuplicateGroupType::namingDuplicate, c.copies)), c.title);
    }
}

TEST(DuplicateGroupRows, SubtitleSaysHowTheCopiesDiffer) {
    // 1.5 × 1024³ bytes. Sizes are counted in steps of 1024, so this prints as 1.50 GB; steps of
    // 1000 would give 1.61.
    constexpr qint64 kOneAndAHalfGb = 1610612736;
    struct Case {
        const char* name;
        DuplicateGroupType type;
        std::vector<DuplicateGroupMember> copies;
        QString subtitle;
    };
    // A content group shows the count and the size of its first copy; when that size is unknown it
    // is left out, even if a later copy has one. Other types describe each copy by what is known
    // of it, join up to three descriptions with "vs" and count the rest: four copies give three
    // and "+1 more". Copies with the same description collapse to a count, as in "2 × H264", with
    // "?" when nothing is known. An empty resolution is treated like a missing one.
    const std::vector<Case> cases{
        {"content group with a known size",
         DuplicateGroupType::contentDuplicate,
         {sizedCopy(u"a"_s, kOneAndAHalfGb), sizedCopy(u"b"_s, kOneAndAHalfGb), sizedCopy(u"c"_s, kOneAndAHalfGb)},
         u"identical copies — 3 × 1.50 GB"_s},
        {"content group whose first size is unknown",
         DuplicateGroupType::contentDuplicate,
         {sizedCopy(u"a"_s, std::nullopt), sizedCopy(u"b"_s, kOneAndAHalfGb)},
         u"identical copies — 2"_s},
        {"four different copies",
         DuplicateGroupType::namingDuplicate,
         {sizedCopy(u"a"_s, std::nullopt, u"1080p"_s, u"hevc"_s), sizedCopy(u"b"_s, std::nullopt, u"720p"_s),
          sizedCopy(u"c"_s, std::nullopt, u"480p"_s), sizedCopy(u"d"_s, std::nullopt, u"2160p"_s)},
         u"1080p HEVC vs 720p vs 480p +1 more"_s},
        {"three different copies have no more suffix",
         DuplicateGroupType::both,
         {sizedCopy(u"a"_s, 1024, u"1080p"_s), sizedCopy(u"b"_s, 2048, u"1080p"_s)},
         u"1080p 1.0 KB vs 1080p 2.0 KB"_s},
        {"alike copies with nothing known",
         DuplicateGroupType::namingDuplicate,
         {sizedCopy(u"a"_s, std::nullopt), sizedCopy(u"b"_s, std::nullopt)},
         u"2 × ?"_s},
        {"alike copies with a codec only",
         DuplicateGroupType::sameMatch,
         {sizedCopy(u"a"_s, std::nullopt, u""_s, u"h264"_s), sizedCopy(u"b"_s, std::nullopt, std::nullopt, u"h264"_s)},
         u"2 × H264"_s},
        {"no copies", DuplicateGroupType::contentDuplicate, {}, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A group without copies must give an empty text, so the first copy may not be read before
        // checking that there is one.
        EXPECT_EQ(rowSubtitle(groupOf(c.type, c.copies)), c.subtitle);
    }
}

TEST(DuplicateGroupRows, WastedBytesLeaveOutTheKeptCopy) {
    // The known sizes add up to 1700; the unknown one counts as 0 in every case below.
    const std::vector<DuplicateGroupMember> copies{sizedCopy(u"a"_s, 700), sizedCopy(u"b"_s, 1000),
                                                   sizedCopy(u"c"_s, std::nullopt)};
    // Keeping the 700 byte copy frees 1000 plus the unknown size, which adds nothing.
    const DuplicateRecommendation keepSmall{copies[0], {copies[1], copies[2]}, u"why"_s};
    // Here the kept copy is the one without a size, so nothing can be subtracted and the whole
    // 1700 counts as freed.
    const DuplicateRecommendation keepUnsized{copies[2], {copies[0], copies[1]}, u"why"_s};
    struct Case {
        const char* name;
        DuplicateGroupType type;
        std::optional<DuplicateRecommendation> recommendation;
        qint64 wasted;
    };
    // Without a recommendation the largest copy is taken as kept: 1700 - 1000 = 700. The
    // same-match case is given keepSmall, which would make 1000; the expected 700 shows that the
    // dropped recommendation has no influence on the sum either.
    const std::vector<Case> cases{
        {"recommended copy kept", DuplicateGroupType::namingDuplicate, keepSmall, 1000},
        {"no recommendation keeps the largest", DuplicateGroupType::namingDuplicate, std::nullopt, 700},
        {"recommended copy of unknown size frees everything", DuplicateGroupType::both, keepUnsized, 1700},
        {"a same-match group drops its recommendation", DuplicateGroupType::sameMatch, keepSmall, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DuplicateGroupRow row(groupOf(c.type, copies), c.recommendation);
        EXPECT_EQ(row.wastedBytes, c.wasted);
        // The row has a recommendation exactly when one was passed in and the type is not
        // sameMatch.
        EXPECT_EQ(row.recommendation.has_value(), c.type != DuplicateGroupType::sameMatch && c.recommendation);
    }
}

TEST(DuplicateGroupRows, RowCarriesTitleAndSubtitleOfItsGroup) {
    const DuplicateGroupRow row(
        groupOf(DuplicateGroupType::contentDuplicate,
                {filmCopy(u"a.mkv"_s, u"Heat"_s, u"1995"_s), filmCopy(u"b.mkv"_s, u"Heat"_s, u"1995"_s)}),
        std::nullopt);
    EXPECT_EQ(row.title, u"Heat (1995)"_s);
    EXPECT_EQ(row.subtitle, u"identical copies — 2"_s);
    // Neither copy has a size, so the sum is 0 and not a missing value.
    EXPECT_EQ(row.wastedBytes, 0);
}

}  // namespace
}  // namespace vlx
