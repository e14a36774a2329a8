/*
 * Builds connections for saved servers from three sources: the row in the database, the token in
 * the secure store and the certificate settings of the row. `tokenOf` and `certificateOptionsFor`
 * supply the last two, and `connectionOfType` picks the class. The public methods differ in how
 * they find the row and in how they report a missing token. Certificate events raised later, while
 * a connection is in use, flow back into the database through the recorder placed in the options.
 */
#include "app/servers/saved_server_connections.h"

#include "app/core/clock.h"
#include "app/core/secure_storage.h"
#include "app/db/library_database.h"
#include "app/servers/media_browser_connection.h"
#include "app/servers/server_connection_factory.h"
#include "app/servers/server_records.h"
#include "app/servers/tautulli_connection.h"

#include <QDebug>

namespace vlx::servers {

namespace {

// Runs from the TLS callback, where there is no caller to hand an error to, so a failed write is
// only logged. A first-seen certificate is pinned; any other event stores the fingerprint as
// pending.
void recordCertificateEvent(LibraryDatabase& database, const Clock& clock, qint64 connectionId,
                            TlsCertificateEvent event, const QString& fingerprint) {
    const QDateTime now = clock.now();
    const auto failure = database.run([&](DbSession& session) -> DbResult<void> {
        if (event == TlsCertificateEvent::firstSeen) {
            const auto pinned = pinCertificateOnFirstUse(session, connectionId, fingerprint, now);
            if (!pinned) return tl::make_unexpected(pinned.error());
            return {};
        }
        const auto kept = setPendingCertFingerprint(session, connectionId, fingerprint);
        if (!kept) return tl::make_unexpected(kept.error());
        return {};
    });
    if (!failure)
        qWarning().noquote() << u"[SavedServerConnections] certificate of server " + QString::number(connectionId) +
                                    u" not recorded: " + failure.error().message;
}

// Returns all matches instead of the first, so that the caller can tell no match from an ambiguous
// pair. Both fields are compared exactly, including letter case.
std::vector<ServerConnectionRow> rowsNamed(const std::vector<ServerConnectionRow>& rows, const QString& name,
                                           const QString& serverType) {
    std::vector<ServerConnectionRow> named;
    for (const ServerConnectionRow& row : rows)
        if (row.name == name && row.serverType == serverType) named.push_back(row);
    return named;
}

// Gives an empty id when the request fails, when the answer has no JSON, or when no user can be
// picked from it. The three cases are not told apart, because the push target is kept either way.
QString playlistUserId(const ServerConnectionRow& row, const QString& token, ServerCertificateOptions certificate) {
    const auto users = mediaBrowserRequest(row.url, token, std::move(certificate)).get(QStringLiteral("/Users"));
    if (!users || !users->json) return {};
    return pickAdminUserId(*users->json).value_or(QString());
}

}  // namespace

std::unique_ptr<MediaServerConnection> connectionOfType(const QString& serverType, const QString& baseAddress,
                                                        const QString& token, ServerCertificateOptions certificate) {
    // Tautulli is handled here because it has its own connection class; the other type words go to
    // the factory. The result may be null, so callers check it before use.
    if (serverType == u"tautulli")
        return std::make_unique<TautulliConnection>(baseAddress, token, std::move(certificate));
    return createServerConnection(serverType, baseAddress, token, std::move(certificate));
}

// The clock is held by reference, so it must outlive this object and also the certificate options
// made here, whose recorders refer to the same clock.
SavedServerConnections::SavedServerConnections(std::shared_ptr<LibraryDatabase> database,
                                               std::shared_ptr<VlxSecureStorage> secrets, const Clock& clock)
    : database_(std::move(database)), secrets_(std::move(secrets)), clock_(clock) {}

ServerCertificateOptions SavedServerConnections::certificateOptions(qint64 connectionId, bool allowSelfSigned,
                                                                    std::optional<QString> pinnedSha256) const {
    ServerCertificateOptions options;
    options.allowSelfSigned = allowSelfSigned;
    options.pinnedSha256 = std::move(pinnedSha256);
    // The recorder captures the shared database pointer and the clock, not `this`. A connection
    // can therefore outlive the `SavedServerConnections` that made it and still record its
    // certificate, with the database kept alive by the capture.
    options.onEvent = [database = database_, &clock = clock_, connectionId](TlsCertificateEvent event,
                                                                            const QByteArray& fingerprint) {
        recordCertificateEvent(*database, clock, connectionId, event, QString::fromLatin1(fingerprint));
    };
    return options;
}

ServerCertificateOptions SavedServerConnections::certificateOptionsFor(const ServerConnectionRow& row) const {
    return certificateOptions(row.id, row.allowSelfSignedCert, row.pinnedCertSha256);
}

ServerCertificateOptions SavedServerConnections::certificateOptionsFor(const PlaylistPushTarget& target) const {
    return certificateOptions(target.connectionId, target.allowSelfSignedCert, target.pinnedCertSha256);
}

// Has three outcomes: an error when the secure store fails, an empty optional when the row has no
// token, and otherwise the token. Callers must test the result first and the optional second.
Result<std::optional<QString>> SavedServerConnections::tokenOf(const ServerConnectionRow& row) const {
    // A row without a key is answered without touching the secure store, so it gives no error even
    // while that store is unavailable.
    if (!row.tokenKey || row.tokenKey->isEmpty()) return std::optional<QString>();
    auto token = secrets_->readSecret(*row.tokenKey);
    if (!token) return tl::make_unexpected(token.error().message);
    // An entry holding an empty string counts as no token, which spares callers a separate check
    // for emptiness.
    if (*token && (*token)->isEmpty()) return std::optional<QString>();
    return *token;
}

Result<std::unique_ptr<MediaServerConnection>> SavedServerConnections::connectionForRow(
    const ServerConnectionRow& row) const {
    auto token = tokenOf(row);
    if (!token) return tl::make_unexpected(token.error());
    // Success with a null pointer: a missing token is a normal state here. A caller that checks
    // only for an error would then dereference null.
    if (!*token) return std::unique_ptr<MediaServerConnection>();
    return connectionOfType(row.serverType, row.url, **token, certificateOptionsFor(row));
}

Result<std::unique_ptr<MediaServerConnection>> SavedServerConnections::connectionForIssueServer(
    const QString& name, const QString& serverType) const {
    auto connection = issueServerConnection(name, serverType);
    if (!connection) return tl::make_unexpected(connection.error().message);
    // The two results have different error types, so the pointer is moved out and wrapped again;
    // `unique_ptr` cannot be copied.
    return std::move(*connection);
}

// Reads the rows afresh on each call, then narrows down in order: one matching row, its token, a
// class for its type. Each step that fails maps to its own refusal, except that store errors and
// an ambiguous pair share `other`.
Result<std::unique_ptr<MediaServerConnection>, IssueServerFailure> SavedServerConnections::issueServerConnection(
    const QString& name, const QString& serverType) const {
    const auto fail = [](IssueServerRefusal refusal, const QString& message) {
        return tl::make_unexpected(IssueServerFailure{refusal, message});
    };
    const auto rows = database_->run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) return fail(IssueServerRefusal::other, rows.error().message);
    const std::vector<ServerConnectionRow> named = rowsNamed(*rows, name, serverType);
    // One message serves three refusals below: no server, no token and unsupported type. Code that
    // must tell them apart has to use the enum, not the text.
    const QString refusal = u"No active " + serverLabel(serverType) + u" connection found";
    // Taking the first of two matches could send a change to the wrong server, so an ambiguous
    // pair is refused outright.
    if (named.size() > 1) return fail(IssueServerRefusal::other, name + u" names two saved servers");
    if (named.empty()) return fail(IssueServerRefusal::noServer, refusal);
    const ServerConnectionRow& row = named.front();
    auto token = tokenOf(row);
    if (!token) return fail(IssueServerRefusal::other, token.error());
    if (!*token) return fail(IssueServerRefusal::noToken, refusal);
    auto connection = connectionOfType(row.serverType, row.url, **token, certificateOptionsFor(row));
    if (!connection) return fail(IssueServerRefusal::unsupportedType, refusal);
    return connection;
}

// Only a failure to read the rows fails the whole call. Trouble with a single server affects that
// server's entry and leaves the others in place.
Result<std::vector<PlaylistPushTarget>> SavedServerConnections::playlistPushTargets() const {
    const auto rows = database_->run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) return tl::make_unexpected(rows.error().message);
    std::vector<PlaylistPushTarget> targets;
    for (const ServerConnectionRow& row : *rows) {
        const bool mediaBrowser = row.serverType == u"jellyfin" || row.serverType == u"emby";
        if (row.serverType != u"plex" && !mediaBrowser) continue;
        auto token = tokenOf(row);
        // An unreadable token is treated like a missing one here: the server is skipped without an
        // error, unlike in `connectionForRow`.
        if (!token || !*token) continue;
        // Filled by position, so the values must follow the field order of `PlaylistPushTarget`.
        // The empty braces are the user id, which is set afterwards where it applies.
        PlaylistPushTarget target{row.serverType,      row.url, **token, row.id, {}, row.allowSelfSignedCert,
                                  row.pinnedCertSha256};
        // One network request per Jellyfin or Emby server, made in turn, so the time this method
        // takes grows with their number.
        if (mediaBrowser) target.userId = playlistUserId(row, target.token, certificateOptionsFor(row));
        targets.push_back(std::move(target));
    }
    return targets;
}

}  // namespace vlx::servers
