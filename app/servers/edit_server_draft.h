#pragma once

#include "app/db/tables/server_connections.h"
#include "app/servers/saved_servers.h"
#include "app/servers/server_failure.h"

#include <QString>

#include <optional>

namespace vlx::servers {

enum class ConnectionTestState { untested, testing, passed, failed };

// What the edit dialog hands back on "Save changes"; no token keeps the saved one.
struct EditServerResult {
    QString serverType;
    QString name;
    QString url;
    bool useServerMetadata = true;
    bool isLocal = false;
    bool allowSelfSignedCert = false;
    std::optional<QString> mediaPathPrefix;
    std::optional<QString> token;
};

// The draft (with its token) that `SavedServers::updateServerConnection` takes.
ServerConnectionDraft draftOf(const EditServerResult& result);

// The settings a connection test reaches the server with:
// "<type>|<address trimmed>|<token trimmed>|<true|false>".
QString testSignature(const QString& serverType, const QString& url, const QString& token, bool allowSelfSignedCert);

// The edit dialog's values and its connection test. "Save changes" is
// allowed only after a passing test of exactly the settings that reach the
// server; a change of the type, the address, the token or the certificate
// choice asks for a new test, a change of the name, the prefix or the two
// other choices does not. An answer counts for the settings that were sent,
// so one typed while the test ran still needs its own.
class EditServerDraft {
public:
    explicit EditServerDraft(const ServerConnectionRow& row);

    QString serverType() const { return serverType_; }
    QString name() const { return name_; }
    QString url() const { return url_; }
    QString token() const { return token_; }
    QString mediaPathPrefix() const { return mediaPathPrefix_; }
    bool isLocal() const { return isLocal_; }
    bool useServerMetadata() const { return useServerMetadata_; }
    bool allowSelfSignedCert() const { return allowSelfSignedCert_; }

    void setServerType(const QString& type);
    void setUrl(const QString& url);
    void setToken(const QString& token);
    void setAllowSelfSignedCert(bool allow);
    void setName(const QString& name) { name_ = name; }
    void setMediaPathPrefix(const QString& prefix) { mediaPathPrefix_ = prefix; }
    void setIsLocal(bool local) { isLocal_ = local; }
    void setUseServerMetadata(bool use) { useServerMetadata_ = use; }

    ConnectionTestState testState() const { return testState_; }
    std::optional<QString> testMessage() const { return testMessage_; }
    bool authRejected() const { return authRejected_; }
    // The test as the server sees it: type, trimmed address, token (none when empty).
    ServerConnectionDraft testDraft() const;
    void testStarted();
    // The answer of a test: nothing when it passed.
    void testAnswered(const std::optional<ServerFailure>& failure);

    bool canSave() const;
    // Why "Save changes" is not allowed; empty while it is.
    QString saveBlockedReason() const;
    // Nothing while the trimmed address is empty.
    std::optional<EditServerResult> result() const;

private:
    void testedSettingChanged();
    QString currentSignature() const;

    QString serverType_;
    QString name_;
    QString url_;
    QString token_;
    QString mediaPathPrefix_;
    bool isLocal_ = false;
    bool useServerMetadata_ = true;
    bool allowSelfSignedCert_ = false;
    ConnectionTestState testState_ = ConnectionTestState::untested;
    std::optional<QString> testMessage_;
    bool authRejected_ = false;
    QString runningSignature_;
    QString testedSignature_;
};

}  // namespace vlx::servers
