// Tool packages read with small limits, so the caps show on packages of a
// few kilobytes written with libarchive.
#include "app/safety/tools/tool_archive.h"
#include "tests/support/release_fixture/release_fixture.h"

#include <gtest/gtest.h>

namespace vlx::tools {
namespace {

using namespace Qt::StringLiterals;

// Turns a reading into "name:size" strings, with an error as a string too, so one comparison
// covers both. The filter accepts every name, which leaves the limits as the only reason for a
// member to be missing.
QStringList namesRead(const QList<test::ZipItem>& items, const ExtractionLimits& limits) {
    const auto members = readToolArchive(
        test::makeZip(items), u"ffmpeg"_s, [](const QString&) { return true; }, limits);
    QStringList names;
    if (!members) return {u"unreadable: "_s + members.error()};
    for (const ArchiveMember& member : *members) names << member.name + u':' + QString::number(member.content.size());
    return names;
}

TEST(ToolArchiveLimits, AMemberOverItsCapIsSkippedAndTheTotalEndsTheReading) {
    const ExtractionLimits limits{1000, 1500};
    struct Case {
        const char* name;
        QList<test::ZipItem> items;
        QStringList read;
    };
    // With caps of 1000 per member and 1500 in total, the skipped 1001 bytes do not count: 600 +
    // 900 = 1500 still fits. In the second case 800 + 701 = 1501 ends the reading, so the 10 bytes
    // after it are not read although they would fit, while the member already read is kept.
    const QList<Case> cases{
        {"one member too large",
         {test::zipFile(u"ffmpeg"_s, QByteArray(600, 'a')), test::zipFile(u"ffprobe"_s, QByteArray(1001, 'b')),
          test::zipFile(u"ffplay"_s, QByteArray(900, 'c'))},
         {u"ffmpeg:600"_s, u"ffplay:900"_s}},
        {"the total passed",
         {test::zipFile(u"ffmpeg"_s, QByteArray(800, 'a')), test::zipFile(u"ffprobe"_s, QByteArray(701, 'b')),
          test::zipFile(u"ffplay"_s, QByteArray(10, 'c'))},
         {u"ffmpeg:800"_s}},
        {"exactly at both caps",
         {test::zipFile(u"ffmpeg"_s, QByteArray(1000, 'a')), test::zipFile(u"ffprobe"_s, QByteArray(500, 'b'))},
         {u"ffmpeg:1000"_s, u"ffprobe:500"_s}},
    };
    for (const Case& item : cases) EXPECT_EQ(namesRead(item.items, limits), item.read) << item.name;
}

}  // namespace
}  // namespace vlx::tools
