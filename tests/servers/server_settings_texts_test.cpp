// The rules of the server forms: what "Add server" saves or refuses, how a
// refused save is reported, the labels of types, and the edit dialog's test
// that "Save changes" waits for.

#include "app/servers/edit_server_draft.h"
#include "app/servers/server_settings_notices.h"
#include "app/servers/server_records.h"
#include "app/servers/server_type_texts.h"

#include <gtest/gtest.h>

namespace vlx::servers {
namespace {

// Each case goes through addServerDraft, which answers with either a ServerNotice or a
// ServerConnectionDraft. The outer spaces are cut before the check for missing values, so an
// address of three spaces counts as missing, just like an empty one.
TEST(ServerForms, AddRefusesAMissingAddressOrTokenAndNamesAnUnnamedServerByItsType) {
    struct Case {
        const char* url;
        const char* token;
        bool refused;
    };
    for (const Case& c : {Case{"   ", "key", true}, Case{"http://den:8096", "  ", true}, Case{"", "", true},
                          Case{"  http://den:8096 ", " key ", false}}) {
        AddServerFormValues form;
        form.serverType = QStringLiteral("jellyfin");
        form.url = QString::fromUtf8(c.url);
        form.token = QString::fromUtf8(c.token);
        const auto outcome = addServerDraft(form);
        // Adds the address to any failure message below, because the assertions in the loop are
        // the same for every case.
        SCOPED_TRACE(c.url);
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<ServerNotice>(outcome));
            // One text covers a missing address, a missing token or both, and it is a warning
            // rather than an error.
            EXPECT_EQ(std::get<ServerNotice>(outcome),
                      (ServerNotice{QStringLiteral("URL and token are required"), ServerNoticeLevel::warning}));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ServerConnectionDraft>(outcome));
        const auto& draft = std::get<ServerConnectionDraft>(outcome);
        EXPECT_EQ(draft.url, QStringLiteral("http://den:8096"));
        EXPECT_EQ(draft.token, QStringLiteral("key"));
        // The form has no name, so one is built from the type in capitals: "jellyfin" gives
        // "JELLYFIN Server".
        EXPECT_EQ(draft.name, QStringLiteral("JELLYFIN Server"));
        // A prefix that was not filled in is stored as no value, not as an empty text.
        EXPECT_FALSE(draft.mediaPathPrefix.has_value());
        EXPECT_TRUE(draft.useServerMetadata);
    }
}

TEST(ServerForms, AddCleansTheNameAndPrefixAndCarriesTheChoices) {
    AddServerFormValues form;
    form.url = QStringLiteral("https://plex.home:32400");
    form.token = QStringLiteral("t");
    // The name holds outer spaces, a control character and 150 extra letters, so one input
    // exercises trimming, the removal of control characters and the length limit.
    form.name = QStringLiteral("  Den\u0007 server ") + QString(150, QLatin1Char('x'));
    form.mediaPathPrefix = QStringLiteral(" /media/tv ");
    form.isLocal = true;
    form.useServerMetadata = false;
    form.allowSelfSignedCert = true;
    // std::get throws if the form was refused, so a refusal ends this test here instead of reading
    // a wrong alternative.
    const auto draft = std::get<ServerConnectionDraft>(addServerDraft(form));
    // No type was set above, so this is the form's starting value.
    EXPECT_EQ(draft.serverType, QStringLiteral("plex"));
    EXPECT_TRUE(draft.name.startsWith(QStringLiteral("Den server")));
    // The cleaned name would be about 160 characters long without the limit, so this fails if the
    // cut to 100 is lost.
    EXPECT_LE(draft.name.size(), 100);
    EXPECT_EQ(draft.mediaPathPrefix, QStringLiteral("/media/tv"));
    EXPECT_TRUE(draft.isLocal);
    EXPECT_FALSE(draft.useServerMetadata);
    EXPECT_TRUE(draft.allowSelfSignedCert);
}

TEST(ServerForms, RefusedSavesAreReportedByTheirKind) {
    struct Case {
        SavedServerErrorKind kind;
        const char* message;
        const char* shown;
        ServerNoticeLevel level;
    };
    // The kind decides both the level and whether the message gets a prefix. Duplicates are
    // warnings with their own text; "disk full" from the database becomes "Failed to save: disk
    // full". An invalid input with no message falls back to "Invalid URL", so the notice is not
    // blank.
    const Case cases[] = {
        {SavedServerErrorKind::duplicateAddress, "Already saved as Den", "Already saved as Den",
         ServerNoticeLevel::warning},
        {SavedServerErrorKind::duplicateName, "Den is taken", "Den is taken", ServerNoticeLevel::warning},
        {SavedServerErrorKind::connectionFailed, "Couldn't connect: refused", "Couldn't connect: refused",
         ServerNoticeLevel::error},
        {SavedServerErrorKind::invalidInput, "", "Invalid URL", ServerNoticeLevel::error},
        {SavedServerErrorKind::invalidInput, "Bad scheme", "Bad scheme", ServerNoticeLevel::error},
        {SavedServerErrorKind::database, "disk full", "Failed to save: disk full", ServerNoticeLevel::error},
        {SavedServerErrorKind::secureStore, "locked", "Failed to save: locked", ServerNoticeLevel::error},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(savedServerErrorNotice({c.kind, QString::fromUtf8(c.message)}),
                  (ServerNotice{QString::fromUtf8(c.shown), c.level}))
            << c.shown;
    }
}

TEST(ServerForms, TypeLabelsAndTheRemovalQuestion) {
    // Only the exact lower-case names are translated. Other texts come back unchanged, so
    // "tautulli" and "JELLYFIN" keep their spelling and an empty type gives an empty label.
    const std::pair<const char*, const char*> labels[] = {
        {"plex", "Plex"}, {"jellyfin", "Jellyfin"}, {"emby", "Emby"},        {"tautulli", "tautulli"},
        {"", ""},         {"Plex", "Plex"},         {"JELLYFIN", "JELLYFIN"}};
    for (const auto& [type, label] : labels) {
        EXPECT_EQ(serverLabel(QString::fromUtf8(type)), QString::fromUtf8(label)) << type;
    }
    ServerConnectionRow row;
    row.name = QStringLiteral("Den");
    row.serverType = QStringLiteral("jellyfin");
    // The question shows the type in capitals, not the label from serverLabel: "JELLYFIN" here,
    // where the label would be "Jellyfin".
    EXPECT_EQ(serverRemovalQuestion(row),
              QStringLiteral("Remove \"Den\" (JELLYFIN)? This deletes the saved URL and removes the token from secure "
                             "storage. Server-side data is untouched."));
    EXPECT_EQ(tokenHelpFor(QStringLiteral("emby")).kind, TokenHelpKind::apiKeySteps);
    EXPECT_EQ(tokenHelpFor(QStringLiteral("emby")).label, QStringLiteral("Emby"));
    EXPECT_EQ(tokenHelpFor(QStringLiteral("tautulli")).kind, TokenHelpKind::webPage);
    EXPECT_EQ(tokenHelpFor(QStringLiteral("other")).kind, TokenHelpKind::none);
}

// The saved row that the edit tests start from. The settings not set here keep the defaults of
// ServerConnectionRow.
ServerConnectionRow savedDen() {
    ServerConnectionRow row;
    row.id = 4;
    row.serverType = QStringLiteral("emby");
    row.name = QStringLiteral("Den");
    row.url = QStringLiteral("http://den:8096");
    row.mediaPathPrefix = QStringLiteral("/media");
    return row;
}

// Follows one draft through untested, running, passed and changed again. The steps share the
// draft, so each expectation depends on the calls before it.
TEST(EditServerDraft, SaveWaitsForAPassingTestOfTheSettingsThatReachTheServer) {
    EditServerDraft draft(savedDen());
    EXPECT_EQ(draft.serverType(), QStringLiteral("emby"));
    EXPECT_FALSE(draft.canSave());
    EXPECT_EQ(draft.saveBlockedReason(), QStringLiteral("Test the connection to save."));

    draft.testStarted();
    EXPECT_EQ(draft.saveBlockedReason(), QStringLiteral("Testing the connection…"));
    draft.setName(QStringLiteral("Den 2"));  // typed while the test runs: not a tested setting
    // An answer without a failure means that the test passed.
    draft.testAnswered(std::nullopt);
    EXPECT_TRUE(draft.canSave());
    EXPECT_EQ(draft.testMessage(), QStringLiteral("Connected successfully."));

    draft.setMediaPathPrefix(QStringLiteral("/other"));
    draft.setIsLocal(true);
    draft.setUseServerMetadata(false);
    EXPECT_TRUE(draft.canSave()) << "the name, prefix and two choices need no new test";

    // The address reaches the server, so changing it after a pass drops both the pass and its
    // message, and saving is blocked again.
    draft.setUrl(QStringLiteral("http://den:8097"));
    EXPECT_FALSE(draft.canSave());
    EXPECT_EQ(draft.testState(), ConnectionTestState::untested);
    EXPECT_FALSE(draft.testMessage().has_value());
    EXPECT_EQ(draft.saveBlockedReason(), QStringLiteral("Test the connection to save."));

    // An answer counts for the settings sent, not for an address typed while it ran.
    draft.testStarted();
    draft.setUrl(QStringLiteral("http://elsewhere:8096"));
    draft.testStarted();
    // Taken before the next edit, to show that the running test was sent port 8096 while the form
    // moves on to 8097.
    const QString sent = draft.testDraft().url;
    draft.setUrl(QStringLiteral("http://elsewhere:8097"));
    draft.testAnswered(std::nullopt);
    EXPECT_EQ(sent, QStringLiteral("http://elsewhere:8096"));
    EXPECT_FALSE(draft.canSave());
    // This reason differs from the one for an untested draft: a good answer did arrive, but for
    // port 8096 and not for the 8097 now in the form.
    EXPECT_EQ(draft.saveBlockedReason(),
              QStringLiteral("The settings changed since the last test. Test the connection again to save."));
}

TEST(EditServerDraft, AFailedTestKeepsSaveBlockedAndTellsARejectedKey) {
    EditServerDraft draft(savedDen());
    // Both failures run on the same draft, so the second round also shows that a rejected key from
    // the first is forgotten when the next test fails for another reason.
    for (const auto kind : {ServerFailureKind::authRejected, ServerFailureKind::portRefused}) {
        draft.testStarted();
        draft.testAnswered(ServerFailure{kind, QStringLiteral("why")});
        EXPECT_EQ(draft.testState(), ConnectionTestState::failed);
        EXPECT_EQ(draft.authRejected(), kind == ServerFailureKind::authRejected);
        EXPECT_EQ(draft.testMessage(), QStringLiteral("why"));
        EXPECT_FALSE(draft.canSave());
    }
}

TEST(EditServerDraft, TheResultKeepsTheSavedTokenWhenNoneWasTyped) {
    EditServerDraft draft(savedDen());
    draft.setName(QStringLiteral("   "));
    draft.setMediaPathPrefix(QString());
    draft.setUrl(QStringLiteral(" http://den:8096 "));
    auto result = draft.result();
    ASSERT_TRUE(result.has_value());
    // No value means that no new token was typed, which lets the caller tell "keep the saved one"
    // from a replacement.
    EXPECT_FALSE(result->token.has_value());
    // Clearing the name of a saved server does not bring back "Den"; the name is built from the
    // type again.
    EXPECT_EQ(result->name, QStringLiteral("EMBY Server"));
    EXPECT_EQ(result->url, QStringLiteral("http://den:8096"));
    EXPECT_FALSE(result->mediaPathPrefix.has_value());
    // The draft's token is a plain text, so a token with no value arrives there as an empty one.
    EXPECT_EQ(draftOf(*result).token, QString());

    draft.setToken(QStringLiteral(" fresh "));
    EXPECT_EQ(draft.result()->token, QStringLiteral("fresh"));
    // The test and the save clean a typed token in the same way, so the token that was tested is
    // the one that is saved.
    EXPECT_EQ(draft.testDraft().token, QStringLiteral("fresh"));
    draft.setUrl(QStringLiteral("  "));
    // A blank address gives no result at all, even though a token was typed.
    EXPECT_FALSE(draft.result().has_value());
    // The signature joins the cleaned values with bars, so inputs that differ only in outer spaces
    // give the same one.
    EXPECT_EQ(testSignature(QStringLiteral("plex"), QStringLiteral(" u "), QStringLiteral(" t "), true),
              QStringLiteral("plex|u|t|true"));
}

}  // namespace
}  // namespace vlx::servers
