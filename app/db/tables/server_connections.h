#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The connected media servers. The access token never stands here: the row
// names the key of its secure-store entry in `token_key`.
// clang-format off
#define VLX_SERVER_CONNECTIONS_COLUMNS(COL) \
    COL(id,                  "id",                     Integer, NotNull,  AutoId,             0,     NoExtra) \
    COL(serverType,          "server_type",            Text,    NotNull,  NoDefault,          {},    NoExtra) \
    COL(name,                "name",                   Text,    NotNull,  NoDefault,          {},    NoExtra) \
    COL(url,                 "url",                    Text,    NotNull,  NoDefault,          {},    NoExtra) \
    COL(tokenKey,            "token_key",              Text,    Nullable, NoDefault,          {},    NoExtra) \
    COL(useServerMetadata,   "use_server_metadata",    Boolean, NotNull,  DefaultBool(true),  true,  NoExtra) \
    COL(isLocal,             "is_local",               Boolean, NotNull,  DefaultBool(false), false, NoExtra) \
    COL(mediaPathPrefix,     "media_path_prefix",      Text,    Nullable, NoDefault,          {},    NoExtra) \
    COL(allowSelfSignedCert, "allow_self_signed_cert", Boolean, NotNull,  DefaultBool(false), false, NoExtra) \
    COL(pinnedCertSha256,    "pinned_cert_sha256",     Text,    Nullable, NoDefault,          {},    NoExtra) \
    COL(pendingCertSha256,   "pending_cert_sha256",    Text,    Nullable, NoDefault,          {},    NoExtra)
// clang-format on

struct ServerConnectionRow {
    VLX_ROW_FIELDS(VLX_SERVER_CONNECTIONS_COLUMNS)
};
struct ServerConnectionsCompanion {
    VLX_COMPANION_FIELDS(VLX_SERVER_CONNECTIONS_COLUMNS)
};
VLX_TABLE_CLASS(ServerConnections, ServerConnectionRow, ServerConnectionsCompanion)

// The audit operation that records a certificate trusted on first use.
inline constexpr const char* kCertificateFirstUseOperation = "server_certificate_trusted_on_first_use";

// Update of every column by id (Missing when that row is gone), otherwise a
// plain insert with the new id written back.
DbResult<SaveOutcome> writeServerConnectionRow(DbSession& session, ServerConnectionRow& connection);
DbResult<SaveOutcome> writeServerConnectionRow(LibraryDatabase& database, ServerConnectionRow& connection);
// Every row, in id order.
DbResult<std::vector<ServerConnectionRow>> allServerConnections(DbSession& session);
DbResult<std::optional<ServerConnectionRow>> serverConnectionById(DbSession& session, qint64 id);

// Certificate trust, each an update of one row by id with only the columns named.
DbResult<SaveOutcome> setPendingCertFingerprint(DbSession& session, qint64 id, const QString& sha256);
// Moves the pending fingerprint into the pinned one in one update; false when
// the row has no pending fingerprint (or is gone).
DbResult<bool> trustPendingCertificate(DbSession& session, qint64 id);
// Clears the pending fingerprint alone.
DbResult<SaveOutcome> keepBlockingCertificate(DbSession& session, qint64 id);
// Trust on first use: pins `sha256` when the connection accepts self-signed
// certificates and has no pin yet, and in the same transaction records the
// audit entry kCertificateFirstUseOperation (target the server's address,
// details the connection, its name and the fingerprint) that the screens
// show. Yields whether it pinned.
DbResult<bool> pinCertificateOnFirstUse(DbSession& session, qint64 id, const QString& sha256, const QDateTime& now);

// Removes a connection in one transaction; when it was the last one of its
// server type, the open match findings of that type go too. Yields the row
// removed, or nothing when it was gone.
DbResult<std::optional<ServerConnectionRow>> removeServerConnectionRow(DbSession& session, qint64 id);

// Whether `text` is a SHA-256 fingerprint as stored: 64 lower-case hex digits.
bool isStoredFingerprint(const QString& text);

// The object of the library export; never the token key or a pending fingerprint.
nlohmann::ordered_json serverConnectionExportJson(const ServerConnectionRow& connection);

// Restores the list "serverConnections": the stored rows are read and then
// deleted; the first entry of each server type and address wins; a restored
// row takes the token key of the earlier connection with the same type and
// address (the first of those that has one). From a document of version 4
// on, the certificate settings come from the entry (a pin only when it is a
// stored fingerprint, else neither pin nor self-signed permission); before,
// from that earlier connection. Fails on a member of the wrong type. Yields
// the number stored.
DbResult<int> restoreServerConnections(DbSession& session, const nlohmann::ordered_json& list, int documentVersion);

}  // namespace vlx
