// The licences list from the program's own text assets, as they ship.
#include "app/safety/support/oss_licences.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// The path is joined from string literals at compile time and leads into the source tree's assets
// folder, so these tests read the real text files rather than prepared samples.
QByteArray shippedAsset(const char* name) {
    return test::readFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../assets/") + QLatin1String(name));
}

// Keeps the order of the entries, so a comparison with a list checks the sorting as well as the
// names.
QStringList namesOf(const QList<LicenceEntry>& entries) {
    QStringList names;
    for (const auto& [name, texts] : entries) names.append(name);
    return names;
}

TEST(OssLicencesTest, TheShippedAssetsListTheLinkedLibrariesButNotTheTestOnlyOnes) {
    const auto entries = loadOssLicences(shippedAsset("docs/shipped_packages.json"),
                                         QString::fromUtf8(shippedAsset("THIRD_PARTY_NOTICES.md")));
    const QStringList names = namesOf(entries);
    for (const char* linked : {"Qt 6", "SQLCipher", "OpenSSL", "libcurl", "libarchive", "zlib", "Exiv2", "uchardet",
                               "QtKeychain", "libmpv", "PocketSphinx", "FFmpeg (bundled component)"}) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(linked))) << linked;
    }
    for (const char* testOnly : {"GoogleTest", "Google Benchmark", "cpp-httplib"}) {
        EXPECT_FALSE(names.contains(QString::fromLatin1(testOnly))) << testOnly;
    }
    // The order ignores case: "libcurl" comes before "OpenSSL", while a plain comparison would put
    // the capital O first.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    EXPECT_EQ(names, sorted);
    for (const auto& [name, texts] : entries) EXPECT_TRUE(texts.first().contains(u"Licence: "_s)) << name.toStdString();
}

TEST(OssLicencesTest, EachAssetFailsOnItsOwn) {
    // The headings are out of order on purpose. Alpha appears twice and becomes one entry with two
    // texts, "empty" has no text and gives no entry, and FFmpeg stands under the second heading,
    // which adds "(bundled component)" to its name.
    const QString notices = u"# N\n\n## Libraries linked into this build\n\n### beta\nMIT.\n### Alpha\nBSD.\n### Alpha\n"
                            u"second.\n### empty\n\n## Native programs used beside the application\n### FFmpeg\nLGPL.\n"_s;
    test::LogCapture log;
    // A manifest that cannot be parsed costs the filter but not the list: beta stays in, and the
    // log tells why.
    const auto unfiltered = loadOssLicences("not json", notices);
    EXPECT_TRUE(log.contains(u"OssLicensesPage: shipped-packages manifest unavailable: "_s));
    EXPECT_EQ(namesOf(unfiltered), (QStringList{u"Alpha"_s, u"beta"_s, u"FFmpeg (bundled component)"_s}));
    EXPECT_EQ(unfiltered[0].second, (QStringList{u"BSD."_s, u"second."_s}));
    // With a readable manifest the name under devOnly is taken out, and the other entries stay.
    EXPECT_EQ(namesOf(loadOssLicences(R"({"devOnly":["beta"]})", notices)),
              (QStringList{u"Alpha"_s, u"FFmpeg (bundled component)"_s}));
    EXPECT_TRUE(loadOssLicences(R"({"devOnly":[]})", u"no headings"_s).isEmpty());
}

}  // namespace
}  // namespace vlx::support
