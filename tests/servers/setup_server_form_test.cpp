/*
 * Checks the server form of the setup steps from typing to saving. A typed host is first cleaned
 * in place and then turned into a base address; choosing a type or a discovered server fills in
 * fields; and a draft to save comes out only once the form is marked as verified. The last test
 * asks a fake Jellyfin server over HTTP and checks the text shown for a good key, a wrong key and
 * an unknown type.
 */
#include "app/servers/setup_server_form.h"

#include "tests/support/fake_media_browser_server.h"

#include <gtest/gtest.h>

namespace {

using vlx::servers::SetupServerForm;
using vlx::test::FakeMediaBrowserServer;

struct HostCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    const char* typedHost;
    const char* typedPort;
    bool ssl;
    // From here on the fields hold what is expected after cleaning; the ones above hold what was
    // typed.
    const char* host;
    const char* port;
    const char* baseUrl;
};

class SetupServerHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(SetupServerHost, IsCleanedBeforeATest) {
    const HostCase& c = GetParam();
    SetupServerForm form;
    form.host = QString::fromUtf8(c.typedHost);
    form.port = QString::fromLatin1(c.typedPort);
    form.useSsl = c.ssl;
    // Changes the form itself and must run before buildServerBaseUrl, which puts the address
    // together from the cleaned host and port.
    vlx::servers::normalizeServerHostField(form);
    EXPECT_EQ(form.host, QString::fromUtf8(c.host));
    EXPECT_EQ(form.port, QString::fromLatin1(c.port));
    EXPECT_EQ(vlx::servers::buildServerBaseUrl(form), QString::fromLatin1(c.baseUrl));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupServerHost,
    ::testing::Values(
        HostCase{"schemePortAndPathGo", "https://192.168.1.50:32400/web/index.html", "", false, "192.168.1.50", "32400",
                 "http://192.168.1.50:32400"},
        HostCase{"aTypedPortStays", " nas.local:32400 ", "8096", true, "nas.local", "8096", "https://nas.local:8096"},
        HostCase{"bracketedIpv6", "[fe80::1]:8096", "", false, "[fe80::1]", "8096", "http://[fe80::1]:8096"},
        HostCase{"spacesAndControlsGo", "my\tnas box", "", false, "mynasbox", "", "http://mynasbox"},
        HostCase{"onlyPunctuationIsCleanedNotRefused", "..-..", "", false, "..-..", "", "http://..-.."},
        HostCase{"empty", "  ", "32400", false, "", "32400", ""}),
    [](const ::testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

TEST(SetupServerForm, ChoicesDropTheTestAndFinishSavesOnlyATestedServer) {
    SetupServerForm form;
    form.chooseType(QStringLiteral("jellyfin"));
    EXPECT_EQ(form.port, QStringLiteral("8096"));
    form.port = QStringLiteral("32400");
    form.chooseType(QStringLiteral("plex"));
    EXPECT_EQ(form.port, QStringLiteral("32400"));

    // A discovered server fills in host, port, type and SSL in one step; the address expected
    // further down is built from these values.
    form.chooseDiscovered({QStringLiteral("192.168.1.9"), 8920, QStringLiteral("emby"), QStringLiteral("https://192.168.1.9:8920")});
    EXPECT_TRUE(form.useSsl);
    EXPECT_EQ(form.serverType, QStringLiteral("emby"));
    form.token = QStringLiteral("key");
    // Nothing is missing from the form at this point, as the next check shows. The draft is held
    // back only because no test has passed.
    EXPECT_FALSE(vlx::servers::setupServerDraft(form).has_value()) << "an untested server would be saved";
    EXPECT_TRUE(vlx::servers::setupServerMissingText(form).isEmpty());

    // Set by hand in place of a real connection test.
    form.verified = true;
    form.runsOnThisMachine = true;
    const auto draft = vlx::servers::setupServerDraft(form);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->name, QStringLiteral("EMBY Server"));
    EXPECT_EQ(draft->url, QStringLiteral("https://192.168.1.9:8920"));
    EXPECT_TRUE(draft->isLocal);
    EXPECT_FALSE(draft->mediaPathPrefix.has_value());

    // A token of only spaces counts as missing.
    form.token = QStringLiteral(" ");
    EXPECT_EQ(vlx::servers::setupServerMissingText(form), QStringLiteral("Enter server host and API key first"));
}

TEST(SetupServerForm, TestSaysWhoTheServerIsAndWhetherTheKeyIsAnAdministrators) {
    FakeMediaBrowserServer den(FakeMediaBrowserServer::Flavour::jellyfin, "jf-key");
    ASSERT_TRUE(den.start());
    den.setDocument("/System/Info", {{"ServerName", "Den"}, {"Version", "10.9.0"}});
    den.setDocument("/Users/Me", {{"Name", "kim"}, {"Policy", {{"IsAdministrator", false}}}});

    const auto viewer = vlx::servers::testSetupServer(QStringLiteral("jellyfin"), den.baseUrl(), QStringLiteral("jf-key"));
    // A key of someone who is not an administrator still passes; the message only adds advice.
    EXPECT_TRUE(viewer.verified);
    EXPECT_EQ(viewer.serverName, QStringLiteral("Den"));
    EXPECT_EQ(viewer.message, QStringLiteral("Connected to Den v10.9.0 (kim) — Not admin\nAdmin access is recommended "
                                             "for metadata corrections. Check your server account settings."));

    const auto refused = vlx::servers::testSetupServer(QStringLiteral("jellyfin"), den.baseUrl(), QStringLiteral("wrong"));
    EXPECT_FALSE(refused.verified);
    // Only the start is compared, because more help text follows it.
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("Connection failed — check host, port, and credentials.\n\nIf you")));
    // The key and address are right here, so it is the type alone that is turned down.
    EXPECT_EQ(vlx::servers::testSetupServer(QStringLiteral("tautulli"), den.baseUrl(), QStringLiteral("jf-key")).message,
              QStringLiteral("Unknown server type"));
}

}  // namespace
