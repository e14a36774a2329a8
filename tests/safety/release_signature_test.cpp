// The release signature and the version order, as tables: signatures made
// with a key of the test's own, verified with OpenSSL.
#include "app/safety/updates/release_signature.h"
#include "app/safety/updates/version_order.h"
#include "app/safety/tools/tool_manifest.h"
#include "tests/support/release_fixture/release_fixture.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx::updates {
namespace {

using namespace Qt::StringLiterals;

// Each row changes one part of the good call, so a failure points to the rule named in the row.
TEST(ReleaseSignatureTest, OnlyAWholeSignatureOfThisKeyOverTheseBytesPasses) {
    test::ReleaseSigningKey key;
    // A second key pair gives a signature that is well formed in every way but belongs to another
    // key.
    test::ReleaseSigningKey stranger;
    const QByteArray message = "the manifest";
    const QString good = key.sign(message);
    QString urlSafe = good;
    // The URL-safe alphabet writes - and _ where plain base64 has + and /. The bytes are the same,
    // so both spellings must verify.
    urlSafe.replace(u'+', u'-').replace(u'/', u'_');
    struct Case {
        const char* name;
        QByteArray message;
        QString signature;
        QString spki;
        bool accepted;
    };
    const QString spki = key.publicKeySpki();
    // The rows turn on exact lengths. An Ed25519 signature has 64 bytes, which base64 writes as 86
    // characters and two equals signs, so cutting at the first of them loses just the padding. The
    // 65-byte row is valid base64 that is one byte too long. A newline after the signature is
    // tolerated, while a blank added to the message changes the signed bytes and fails.
    const QList<Case> cases{
        {"good", message, good, spki, true},
        {"trailing newline", message, good + u"\n"_s, spki, true},
        {"URL-safe alphabet", message, urlSafe, spki, true},
        {"empty", message, u"  "_s, spki, false},
        {"no padding", message, good.left(good.indexOf(u'=')), spki, false},
        {"outside both alphabets", message, good.left(10) + u'*' + good.mid(11), spki, false},
        {"65 bytes", message, QString::fromLatin1(QByteArray(65, 'a').toBase64()), spki, false},
        {"other key", message, stranger.sign(message), spki, false},
        {"changed message", message + ' ', good, spki, false},
        {"43-byte key", message, good, QString::fromLatin1(QByteArray(43, 'k').toBase64()), false},
        {"no key", message, good, QString(), false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(verifySignedBytes(item.message, item.signature, item.spki, u"[Test] "_s), item.accepted) << item.name;
    }
    // A false result cannot tell which check refused, so the 43-byte key is tried once more with
    // the log captured; the message shows that the length check stopped it. The capture starts
    // after the table to leave the table's messages out.
    test::LogCapture log;
    EXPECT_FALSE(verifySignedBytes(message, good, QString::fromLatin1(QByteArray(43, 'k').toBase64()), u"[T] "_s));
    EXPECT_TRUE(log.contains(u"Ed25519 SPKI must be 44 bytes, got 43"_s));
}

TEST(VersionOrderTest, NewerFollowsNumbersThenPreReleases) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Missing numbers count as zero, so 7.1 and 7.1.0 are equal and neither is newer. A release
    // beats its own pre-releases, pre-release numbers compare as numbers (10 after 9), and a
    // longer pre-release beats the one it extends. Text after + does not count. A version that
    // starts with a letter is not newer than 7.1, nor is 7.1 newer than it.
    for (const Case& item : std::initializer_list<Case>{{"7.1", "7.0.2", true},
                                                        {"7.1", "7.1.0", false},
                                                        {"7.1.0", "7.1", false},
                                                        {"7.1", "7.1-rc.2", true},
                                                        {"7.1-rc.10", "7.1-rc.9", true},
                                                        {"7.1-beta", "7.1-alpha", true},
                                                        {"7.1-rc.1.1", "7.1-rc.1", true},
                                                        {"7.1+b2", "7.1+b1", false},
                                                        {"n7.1", "7.1", false},
                                                        {"7.1", "n7.1", false},
                                                        {"1.4.10", "1.4.2", true}}) {
        EXPECT_EQ(isNewerVersion(QString::fromLatin1(item.a), QString::fromLatin1(item.b)), item.newer)
            << item.a << " vs " << item.b;
    }
    // Blocking needs an equal version, not a lower one: 7.1 blocks 7.1.0 but neither 7.1.1 nor
    // 7.0. A blank entry blocks nothing.
    EXPECT_TRUE(isBlockedVersion(u"7.1.0"_s, u"7.1"_s));
    EXPECT_FALSE(isBlockedVersion(u"7.1.1"_s, u"7.1"_s));
    EXPECT_FALSE(isBlockedVersion(u"7.0"_s, u"7.1"_s));
    EXPECT_FALSE(isBlockedVersion(u"7.1"_s, u" "_s));
    EXPECT_FALSE(isNewerNumericVersion(u"2.0.0-beta"_s, u"2.0.0"_s));
    // The comparison form drops both the pre-release and the build part.
    EXPECT_EQ(comparisonVersion(u"1.4.0-beta.2+99"_s), u"1.4.0"_s);
}

TEST(ToolManifestTest, DeclaredFoldersStayInsideTheProgramFolder) {
    struct Case {
        const char* declared;
        // An empty optional means the folder is refused; an empty string is an accepted answer, as
        // the row with "" shows.
        std::optional<QString> normal;
    };
    // Blanks at the ends are removed and backslashes become slashes before the rules apply, which
    // is why " tools\ffmpeg " passes. Three levels are accepted and four are not. Dot parts, empty
    // parts, drive letters, a leading slash of either kind and inner blanks are refused outright
    // rather than repaired.
    for (const Case& item : std::initializer_list<Case>{{"tools/ffmpeg", u"tools/ffmpeg"_s},
                                                        {" tools\\ffmpeg ", u"tools/ffmpeg"_s},
                                                        {"", u""_s},
                                                        {"a/b/c", u"a/b/c"_s},
                                                        {"a/b/c/d", std::nullopt},
                                                        {"a/../b", std::nullopt},
                                                        {"./a", std::nullopt},
                                                        {"a//b", std::nullopt},
                                                        {"C:tools", std::nullopt},
                                                        {"/usr/bin", std::nullopt},
                                                        {"\\\\server\\x", std::nullopt},
                                                        {"\\a", std::nullopt},
                                                        {"a b", std::nullopt}}) {
        EXPECT_EQ(tools::normalizeToolDir(QString::fromLatin1(item.declared)), item.normal) << item.declared;
    }
    // These 65 letters are all allowed characters in a single part, so the length is what refuses
    // them.
    EXPECT_EQ(tools::normalizeToolDir(QString(65, u'a')), std::nullopt);
    // Without a declared folder, ffmpeg falls back to a folder of its own below the program; a
    // tool with no such default gets no folder at all.
    EXPECT_EQ(tools::resolveInstallDir(u"/opt/vlx"_s, u"ffmpeg"_s, std::nullopt), u"/opt/vlx/ffmpeg"_s);
    EXPECT_EQ(tools::resolveInstallDir(u"/opt/vlx"_s, u"other"_s, std::nullopt), std::nullopt);
    // The name is refused in mixed case too, so different capitals do not get a file past the
    // check.
    EXPECT_FALSE(tools::isAllowedMemberName(u"VelMora"_s));
    EXPECT_FALSE(tools::isAllowedMemberName(u"vlx-binaries-installed.json"_s));
    EXPECT_TRUE(tools::isAllowedMemberName(u"ffmpeg"_s));
}

TEST(ToolManifestTest, BrokenPartsAreDroppedAndABrokenDocumentGivesNothing) {
    // Damage is dropped at the smallest level that holds it. In zeta the number and the null leave
    // the member list and "z" stays. In ffmpeg the http address and the malformed sha256 cost the
    // Linux package, but the entry remains. The entry with an empty version goes completely, which
    // leaves two of three.
    const auto parsed = tools::parseBinariesManifest(QByteArrayLiteral(
        R"({"schema":"vlx-binaries-manifest","version":0,"binaries":{)"
        R"("zeta":{"version":"1","linux":{"url":"https://h/z.zip","sha256":")" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
        R"(","members":["z",3,null]}},)"
        R"("ffmpeg":{"version":"7","linux":{"url":"http://h/f.zip","sha256":"x","members":["ffmpeg"]}},)"
        R"("empty":{"version":""}}})"));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->binaries.size(), 2);
    // Entries keep the order of the document; sorted by name, ffmpeg would come first.
    EXPECT_EQ(parsed->binaries[0].first, u"zeta"_s);
    EXPECT_EQ(parsed->binaries[0].second.linuxPackage->members, QStringList{u"z"_s});
    EXPECT_FALSE(parsed->binaries[1].second.linuxPackage.has_value());
    // The version must be a JSON integer no higher than this reader knows: 0 passed above, while
    // 2, 1.0 and the text "1" fail. A wrong schema or an outermost value that is not an object
    // fails as well.
    for (const char* document : {R"({"schema":"vlx-binaries-manifest","version":2,"binaries":{}})",
                                 R"({"schema":"vlx-binaries-manifest","version":1.0,"binaries":{}})",
                                 R"({"schema":"vlx-binaries-manifest","version":"1","binaries":{}})",
                                 R"({"schema":"other","version":1,"binaries":{}})", "[]", "not json"}) {
        EXPECT_FALSE(tools::parseBinariesManifest(QByteArray(document)).has_value()) << document;
    }
}

}  // namespace
}  // namespace vlx::updates
