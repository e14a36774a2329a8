/*
 * Adds, edits, removes and tests saved servers while keeping two stores in step: the database
 * holds the row and the secure store holds the token, linked by the row's token key. Since no
 * transaction spans both, the order of the writes matters, and a failed row write is followed by
 * undoing the token write. Adding and editing validate the draft, look for clashes and test the
 * connection before anything is written. A completed change ends in `recordChange`, which writes
 * the audit entry and refreshes the statistics cache.
 */
#include "app/servers/saved_servers.h"

#include "app/core/clock.h"
#include "app/core/secure_storage.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_request.h"

#include <nlohmann/json.hpp>

#include <QDebug>

#include <algorithm>

namespace vlx::servers {

namespace {

// Contains a non-ASCII dash, so it has to be converted with `QString::fromUtf8`; a Latin-1
// conversion would garble it.
const char* const kTokenRequired = "Token is required — paste the server's API key / token before saving.";

tl::unexpected<SavedServerError> savedServerError(SavedServerErrorKind kind, const QString& message) {
    return tl::make_unexpected(SavedServerError{kind, message});
}

tl::unexpected<SavedServerError> invalidInput(const QString& message) {
    return savedServerError(SavedServerErrorKind::invalidInput, message);
}

// The first saved server other than `ownId` that has the address key or the
// name (letter case aside) of the draft.
std::optional<SavedServerError> clashWithSaved(const std::vector<ServerConnectionRow>& rows, const QUrl& address,
                                               const QString& name, qint64 ownId) {
    // Both sides are compared by key and not by raw text, so the stored address must go through
    // the same validation and key function as the draft's.
    const QString key = serverUrlKey(address);
    const QString folded = name.trimmed().toCaseFolded();
    // Addresses are checked over all rows before any name. If the first row shares the name and
    // the second the address, the answer is `duplicateAddress` naming the second row.
    for (const ServerConnectionRow& row : rows) {
        if (row.id == ownId) continue;
        // A stored address that does not validate has no key to compare and cannot clash here, but
        // the row still takes part in the name check below.
        const auto stored = validateServerUrl(row.url);
        if (stored && serverUrlKey(*stored) == key)
            return SavedServerError{SavedServerErrorKind::duplicateAddress,
                                    u"A server with this URL is already configured (\"" + row.name +
                                        u"\"). Remove it first or edit the existing entry."};
    }
    for (const ServerConnectionRow& row : rows) {
        if (row.id == ownId || row.name.trimmed().toCaseFolded() != folded) continue;
        return SavedServerError{SavedServerErrorKind::duplicateName,
                                u"A server named \"" + row.name + u"\" is already configured. Choose another name."};
    }
    return std::nullopt;
}

// Runs the real connection test, so it blocks on the network. An empty result means the test
// passed.
std::optional<SavedServerError> connectFailure(const ServerSettingsProbe& probe) {
    const std::optional<ServerFailure> failure = testServerSettings(probe);
    if (!failure) return std::nullopt;
    return SavedServerError{SavedServerErrorKind::connectionFailed, u"Couldn't connect: " + failure->message};
}

// Copies only what the user edits. The row's id, token key and pinned certificate are left alone,
// which lets an edit keep them by starting from the saved row.
void applyDraft(ServerConnectionRow& row, const ServerConnectionDraft& draft) {
    row.serverType = draft.serverType;
    row.name = draft.name;
    row.url = draft.url;
    row.useServerMetadata = draft.useServerMetadata;
    row.isLocal = draft.isLocal;
    row.mediaPathPrefix = draft.mediaPathPrefix;
    row.allowSelfSignedCert = draft.allowSelfSignedCert;
}

ServerFailure unknownFailure(const QString& message) {
    return ServerFailure{ServerFailureKind::unknown, message};
}

}  // namespace

// For example, 1700000000000 gives "cvn_server_1700000000000".
QString serverTokenKey(qint64 epochMilliseconds) {
    return u"cvn_server_" + QString::number(epochMilliseconds);
}

// An empty result means success. The options carry no event recorder, so testing settings does not
// pin a certificate or store a pending one; only connections made from saved rows do that.
std::optional<ServerFailure> testServerSettings(const ServerSettingsProbe& probe) {
    ServerCertificateOptions certificate;
    certificate.allowSelfSigned = probe.allowSelfSignedCert;
    certificate.pinnedSha256 = probe.pinnedCertSha256;
    const auto connection = connectionOfType(probe.serverType, probe.url, probe.token, std::move(certificate));
    if (!connection) return unknownFailure(QStringLiteral("Unknown server type."));
    if (connection->testConnection()) return std::nullopt;
    // The error is read from the same connection object that ran the test, so it must be taken
    // before that object goes away.
    return classifyServerFailure(connection->lastError(), QUrl(probe.url.trimmed()));
}

Result<std::vector<ServerConnectionRow>, SavedServerError> SavedServers::savedRows() const {
    auto rows = services_.database->run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) return savedServerError(SavedServerErrorKind::database, rows.error().message);
    return std::move(*rows);
}

// Starts at the current time and counts up until a key has no entry. If the entries for stamps
// 5000 and 5001 exist, a call at 5000 returns the key for 5002.
Result<QString, SavedServerError> SavedServers::newTokenKey() const {
    // Two servers added within one millisecond must not share an entry.
    for (qint64 stamp = services_.clock.now().toMSecsSinceEpoch();; ++stamp) {
        const QString key = serverTokenKey(stamp);
        const auto existing = services_.secrets->readSecret(key);
        // A read error must end the search. Treating it as a free key could overwrite the token of
        // another server.
        if (!existing) return savedServerError(SavedServerErrorKind::secureStore, existing.error().message);
        if (!*existing) return key;
    }
}

// Called once the row change is already in the database. An error from here means that the audit
// entry failed; the change to the server itself stays.
Result<void, SavedServerError> SavedServers::recordChange(const char* operation, const QString& serverType,
                                                          const QString& name) const {
    const nlohmann::ordered_json details{{"serverType", serverType.toStdString()}, {"name", name.toStdString()}};
    const auto recorded = services_.audit.recordAudit(QLatin1String(operation), std::nullopt, details).result();
    if (!recorded) return savedServerError(SavedServerErrorKind::database, recorded.error().message);
    // The callback is optional, and it runs only after the audit entry was recorded.
    if (services_.refreshStatsCache) services_.refreshStatsCache();
    return {};
}

// Checks run from cheap to costly: the draft alone, then the saved rows, then the network. Nothing
// is stored until all of them pass, so a rejected draft needs no cleaning up.
Result<qint64, SavedServerError> SavedServers::saveServerConnection(const ServerConnectionDraft& draft) {
    const QString token = draft.token.trimmed();
    if (token.isEmpty()) return invalidInput(QString::fromUtf8(kTokenRequired));
    const auto address = validateServerUrl(draft.url);
    if (!address) return invalidInput(address.error());
    const auto rows = savedRows();
    if (!rows) return tl::make_unexpected(rows.error());
    // There is no row yet, so 0 is passed as the own id to have the saved rows compared without
    // leaving one out; this relies on 0 not being the id of a saved row.
    if (auto clash = clashWithSaved(*rows, *address, draft.name, 0)) return tl::make_unexpected(*clash);
    // No pin is passed, as a server that is not saved yet has none. The probe is filled by
    // position: self-signed flag, pin, type, token, address.
    if (auto failure =
            connectFailure({draft.allowSelfSignedCert, std::nullopt, draft.serverType, draft.token, draft.url}))
        return tl::make_unexpected(*failure);

    const auto key = newTokenKey();
    if (!key) return tl::make_unexpected(key.error());
    // The token is written before the row, so that a stored row does not name an entry that is
    // still missing.
    if (auto written = services_.secrets->writeSecret(*key, draft.token); !written)
        return savedServerError(SavedServerErrorKind::secureStore, written.error().message);
    ServerConnectionRow row;
    applyDraft(row, draft);
    row.tokenKey = *key;
    const auto inserted = writeServerConnectionRow(*services_.database, row);
    // Two cases fail here: the database reported an error, or the write went through without
    // storing a row. Only the first has an error message, which is why the text is chosen below.
    if (!inserted || !inserted->stored()) {
        // No row names the entry: it must not stay behind.
        if (!services_.secrets->deleteSecret(*key))
            qWarning().noquote() << u"[SavedServers] token entry " + *key + u" of a failed add not deleted";
        return savedServerError(SavedServerErrorKind::database,
                                inserted ? QStringLiteral("The server was not saved.") : inserted.error().message);
    }
    if (auto recorded = recordChange("server_connection_add", row.serverType, row.name); !recorded)
        return tl::make_unexpected(recorded.error());
    return row.id;
}

// Follows the order of an add, but an empty token field means keeping the saved token. The old
// token is read before any write, since it serves both as the value to test with and as the value
// to restore.
Result<void, SavedServerError> SavedServers::updateServerConnection(qint64 id, const ServerConnectionDraft& draft) {
    const auto rows = savedRows();
    if (!rows) return tl::make_unexpected(rows.error());
    const auto found = std::find_if(rows->begin(), rows->end(), [id](const auto& row) { return row.id == id; });
    if (found == rows->end()) return invalidInput(QStringLiteral("Server connection not found"));
    // Working on a copy of the saved row preserves the fields a draft does not carry, such as the
    // token key and the pin.
    ServerConnectionRow row = *found;
    const auto address = validateServerUrl(draft.url);
    if (!address) return invalidInput(address.error());
    // Passing the row's own id keeps it from clashing with itself, so an edit that leaves the name
    // and address unchanged gets through.
    if (auto clash = clashWithSaved(*rows, *address, draft.name, id)) return tl::make_unexpected(*clash);

    // `typed` stays as entered, apart from trimming, and decides later whether the store is
    // written. `token` is the one to test with and may come from the store.
    const QString typed = draft.token.trimmed();
    QString token = typed;
    std::optional<QString> previous;
    if (row.tokenKey && !row.tokenKey->isEmpty()) {
        // Read even when a new token was typed, because the old value is needed to undo the write
        // if the row update fails.
        const auto saved = services_.secrets->readSecret(*row.tokenKey);
        if (!saved) return savedServerError(SavedServerErrorKind::secureStore, saved.error().message);
        previous = *saved;
        if (token.isEmpty()) token = previous.value_or(QString());
    }
    // Reached with an empty token only when none was typed and none is saved.
    if (token.isEmpty()) return invalidInput(QString::fromUtf8(kTokenRequired));
    // The saved pin goes into the test, so the edited settings are tried under the same
    // certificate conditions as the row's connections.
    if (auto failure =
            connectFailure({draft.allowSelfSignedCert, row.pinnedCertSha256, draft.serverType, token, draft.url}))
        return tl::make_unexpected(*failure);

    if (!typed.isEmpty()) {
        // A row that never had a token key gets a new one. Otherwise the existing entry is
        // overwritten in place and the row's key does not change.
        if (!row.tokenKey || row.tokenKey->isEmpty()) {
            const auto key = newTokenKey();
            if (!key) return tl::make_unexpected(key.error());
            row.tokenKey = *key;
        }
        if (auto written = services_.secrets->writeSecret(*row.tokenKey, typed); !written)
            return savedServerError(SavedServerErrorKind::secureStore, written.error().message);
    }
    applyDraft(row, draft);
    const auto updated = writeServerConnectionRow(*services_.database, row);
    if (!updated || !updated->stored()) {
        // The row keeps its old token key: give that entry its old value back.
        if (!typed.isEmpty()) {
            // With an old token "a" and a typed "b", the entry is set back to "a". If there was no
            // old value, as with a key created just above, the entry is deleted instead.
            const auto undone = previous ? services_.secrets->writeSecret(*row.tokenKey, *previous)
                                         : services_.secrets->deleteSecret(*row.tokenKey);
            if (!undone) qWarning().noquote() << u"[SavedServers] token of a failed edit not put back";
        }
        // A write without an error that stored nothing is reported as a row that is gone, the same
        // answer as when the id is not found at the start.
        if (updated) return invalidInput(QStringLiteral("Server connection not found"));
        return savedServerError(SavedServerErrorKind::database, updated.error().message);
    }
    return recordChange("server_connection_update", row.serverType, row.name);
}

// An id without a row is not an error: there is no token to delete, and the call goes on to the
// row removal and the audit entry.
Result<void, SavedServerError> SavedServers::removeServerConnection(qint64 id) {
    // The token goes first: a keyring that refuses leaves the server listed,
    // so the user can try again, instead of a token nothing names any more.
    const auto found = services_.database->run([id](DbSession& session) { return serverConnectionById(session, id); });
    if (!found) return savedServerError(SavedServerErrorKind::database, found.error().message);
    // A row without a token key skips the secure store, so it can be removed even while that store
    // is unavailable.
    if (*found && (*found)->tokenKey && !(*found)->tokenKey->isEmpty()) {
        if (auto deleted = services_.secrets->deleteSecret(*(*found)->tokenKey); !deleted)
            return savedServerError(SavedServerErrorKind::secureStore, deleted.error().message);
    }
    auto removed = services_.database->run([id](DbSession& session) { return removeServerConnectionRow(session, id); });
    if (!removed) return savedServerError(SavedServerErrorKind::database, removed.error().message);
    // The removed row is handed back by the delete, which supplies the type and name for the audit
    // entry after the row is gone. When nothing was removed, both are recorded as empty strings.
    const ServerConnectionRow row = removed->value_or(ServerConnectionRow{});
    return recordChange("server_connection_remove", *removed ? row.serverType : QString(),
                        *removed ? row.name : QString());
}

// Tests the draft as it stands in the form and writes nothing. An id that matches no row is
// accepted and simply means there is no saved token or pin to fall back on.
std::optional<ServerFailure> SavedServers::testServerDraft(qint64 id, const ServerConnectionDraft& draft) {
    if (draft.url.trimmed().isEmpty()) return unknownFailure(QStringLiteral("Enter the server URL first."));
    const auto address = validateServerUrl(draft.url);
    if (!address) return unknownFailure(address.error().isEmpty() ? QStringLiteral("Invalid URL") : address.error());
    const auto rows = savedRows();
    if (!rows) return unknownFailure(rows.error().message);
    const auto found = std::find_if(rows->begin(), rows->end(), [id](const auto& row) { return row.id == id; });
    QString token = draft.token.trimmed();
    // The saved token is used only when the field is blank, so a typed token is tested without
    // reading the secure store.
    if (token.isEmpty() && found != rows->end() && found->tokenKey && !found->tokenKey->isEmpty()) {
        const auto saved = services_.secrets->readSecret(*found->tokenKey);
        if (!saved) return unknownFailure(saved.error().message);
        token = saved->value_or(QString());
    }
    if (token.isEmpty())
        return unknownFailure(QStringLiteral("Token is required — paste the server API key / token first."));
    // The pin comes from the saved row while the address, type and self-signed flag come from the
    // draft, as in the test made by `updateServerConnection`.
    return testServerSettings({draft.allowSelfSignedCert,
                               found != rows->end() ? found->pinnedCertSha256 : std::optional<QString>(),
                               draft.serverType, token, draft.url});
}

}  // namespace vlx::servers
