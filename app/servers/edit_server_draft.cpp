/*
 * Holds the values of the edit dialog and decides when they may be saved. Setters for the settings
 * a server is reached with drop the last test result; starting a test records a signature of those
 * settings, and the answer is filed under that signature. Saving is allowed when the test passed
 * and its signature equals that of the current values. The expected order is testDraft and
 * testStarted together, then testAnswered, then canSave before result.
 */
#include "app/servers/edit_server_draft.h"

#include "app/core/text_sanitizer.h"
#include "app/servers/server_type_texts.h"

namespace vlx::servers {

ServerConnectionDraft draftOf(const EditServerResult& result) {
    ServerConnectionDraft draft;
    draft.serverType = result.serverType;
    draft.name = result.name;
    draft.url = result.url;
    // The result marks "no new token" by an empty optional, the draft by an empty text.
    draft.token = result.token.value_or(QString());
    draft.useServerMetadata = result.useServerMetadata;
    draft.isLocal = result.isLocal;
    draft.mediaPathPrefix = result.mediaPathPrefix;
    draft.allowSelfSignedCert = result.allowSelfSignedCert;
    return draft;
}

// Address and token are trimmed as in testDraft, so added outer spaces alone give the same
// signature. The text contains the token itself, so keep it out of logs and messages.
QString testSignature(const QString& serverType, const QString& url, const QString& token, bool allowSelfSignedCert) {
    return serverType + QLatin1Char('|') + url.trimmed() + QLatin1Char('|') + token.trimmed() + QLatin1Char('|') +
           (allowSelfSignedCert ? QStringLiteral("true") : QStringLiteral("false"));
}

// The token is not filled in from the row and starts empty. The test state starts as untested, so
// even unchanged values need a passing test before saving.
EditServerDraft::EditServerDraft(const ServerConnectionRow& row)
    : serverType_(row.serverType),
      name_(row.name),
      url_(row.url),
      mediaPathPrefix_(row.mediaPathPrefix.value_or(QString())),
      isLocal_(row.isLocal),
      useServerMetadata_(row.useServerMetadata),
      allowSelfSignedCert_(row.allowSelfSignedCert) {}

void EditServerDraft::setServerType(const QString& type) {
    serverType_ = type;
    testedSettingChanged();
}

void EditServerDraft::setUrl(const QString& url) {
    url_ = url;
    testedSettingChanged();
}

void EditServerDraft::setToken(const QString& token) {
    token_ = token;
    testedSettingChanged();
}

void EditServerDraft::setAllowSelfSignedCert(bool allow) {
    allowSelfSignedCert_ = allow;
    testedSettingChanged();
}

// Also applies while a test is running: the state goes back to untested, and the later answer sets
// it again. authRejected_ is left as the last answer set it.
void EditServerDraft::testedSettingChanged() {
    if (testState_ == ConnectionTestState::untested) return;
    testState_ = ConnectionTestState::untested;
    testMessage_.reset();
}

QString EditServerDraft::currentSignature() const {
    return testSignature(serverType_, url_, token_, allowSelfSignedCert_);
}

ServerConnectionDraft EditServerDraft::testDraft() const {
    ServerConnectionDraft draft;
    draft.serverType = serverType_;
    draft.url = url_.trimmed();
    draft.token = token_.trimmed();
    draft.allowSelfSignedCert = allowSelfSignedCert_;
    return draft;
}

void EditServerDraft::testStarted() {
    testState_ = ConnectionTestState::testing;
    // Taken now because the fields can change before the answer comes. No setting may change
    // between testDraft and this call, or the signature would describe other values than those
    // sent.
    runningSignature_ = currentSignature();
}

void EditServerDraft::testAnswered(const std::optional<ServerFailure>& failure) {
    // The answer is of the settings sent, not of what was typed meanwhile.
    testedSignature_ = runningSignature_;
    if (!failure) {
        // Set even when the fields changed during the test; the signature comparison in canSave is
        // what holds back saving then.
        testState_ = ConnectionTestState::passed;
        authRejected_ = false;
        testMessage_ = QStringLiteral("Connected successfully.");
        return;
    }
    testState_ = ConnectionTestState::failed;
    // Replaced at each failure, so a network error after a rejected token clears the flag again.
    authRejected_ = failure->kind == ServerFailureKind::authRejected;
    testMessage_ = failure->message;
}

// If token A was sent and B typed before the answer, the state is passed but the signatures
// differ, so saving is refused. Typing A again before the answer arrives makes them equal.
bool EditServerDraft::canSave() const {
    return testState_ == ConnectionTestState::passed && testedSignature_ == currentSignature();
}

QString EditServerDraft::saveBlockedReason() const {
    if (canSave()) return {};
    if (testState_ == ConnectionTestState::testing) return QStringLiteral("Testing the connection…");
    // canSave has already handled matching signatures, so a passed state here means the settings
    // differ from those tested.
    if (testState_ == ConnectionTestState::passed) {
        return QStringLiteral("The settings changed since the last test. Test the connection again to save.");
    }
    return QStringLiteral("Test the connection to save.");
}

// Refuses only an empty address and does not look at the test state, so the caller has to ask
// canSave first.
std::optional<EditServerResult> EditServerDraft::result() const {
    const QString url = url_.trimmed();
    if (url.isEmpty()) return std::nullopt;
    EditServerResult result;
    result.serverType = serverType_;
    result.name = sanitizeDisplayText(name_, 100);
    // A name that is empty once sanitized is replaced by the default for the server type, so the
    // check has to follow the sanitizing.
    if (result.name.isEmpty()) result.name = defaultServerName(serverType_);
    result.url = url;
    const QString prefix = sanitizeDisplayText(mediaPathPrefix_);
    if (!prefix.isEmpty()) result.mediaPathPrefix = prefix;
    const QString token = token_.trimmed();
    // A blank token stays unset, which keeps the saved one instead of overwriting it with nothing.
    if (!token.isEmpty()) result.token = token;
    result.useServerMetadata = useServerMetadata_;
    result.isLocal = isLocal_;
    result.allowSelfSignedCert = allowSelfSignedCert_;
    return result;
}

}  // namespace vlx::servers
