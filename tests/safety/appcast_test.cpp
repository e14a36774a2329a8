// The appcast reader and the update pick on a feed written as the release
// host would serve it: items carrying one enclosure per platform.
#include "app/safety/updates/appcast.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace vlx::updates {
namespace {

using namespace Qt::StringLiterals;

// Parses one fixed feed into entries and then lets pickUpdate choose among them. The feed mixes
// the forms a version can take: an element placed after the enclosures, a short version string,
// and an attribute on the enclosure itself. It also holds padded fields and an enclosure without
// an address.
const QByteArray kFeed = R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
<item>
  <enclosure url="https://dl.example/velmora-2.1.0.AppImage" sparkle:os=" Linux " sparkle:edSignature=" bGlu "/>
  <enclosure url="https://dl.example/velmora-2.1.0.exe" sparkle:os="windows" sparkle:edSignature="d2lu"/>
  <sparkle:version>2.1.0</sparkle:version>
</item>
<item>
  <sparkle:shortVersionString>2.0.5</sparkle:shortVersionString>
  <enclosure url="https://dl.example/velmora-2.0.5.1.AppImage" sparkle:os="linux" sparkle:version="2.0.5.1"
             sparkle:edSignature="c2ln"/>
  <enclosure url="https://dl.example/velmora-2.0.5.AppImage" sparkle:os="linux" sparkle:edSignature="c2ln"/>
  <enclosure url="" sparkle:os="linux" sparkle:edSignature="c2ln"/>
</item>
</channel></rss>)";

// Writes each entry as one line, so a single comparison covers the fields, the number of entries
// and their order.
std::string described(const QList<AppcastEntry>& entries) {
    QStringList lines;
    for (const AppcastEntry& entry : entries) {
        lines << entry.os + u'|' + entry.version + u'|' + QUrl(entry.url).fileName() + u'|' + entry.edSignature;
    }
    return lines.join(u'\n').toStdString();
}

TEST(AppcastReading, EachEnclosureIsAnEntryWithTheItemsVersionAndPlainFields) {
    const auto entries = parseAppcastEntries(kFeed);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(described(*entries),
              "linux|2.1.0|velmora-2.1.0.AppImage|bGlu\n"
              "windows|2.1.0|velmora-2.1.0.exe|d2lu\n"
              "linux|2.0.5.1|velmora-2.0.5.1.AppImage|c2ln\n"
              "linux|2.0.5|velmora-2.0.5.AppImage|c2ln");
}

TEST(AppcastReading, TheUpdateIsTheLinuxEnclosureOfTheNewestItem) {
    const auto entries = parseAppcastEntries(kFeed);
    ASSERT_TRUE(entries.has_value());
    const auto update = pickUpdate(*entries, u"2.0.0"_s, QString());
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->url, u"https://dl.example/velmora-2.1.0.AppImage"_s);
    EXPECT_EQ(update->edSignature, u"bGlu"_s);
}

}  // namespace
}  // namespace vlx::updates
