#include "app/db/tables/server_connections.h"

#include "app/core/log.h"
#include "app/db/library_database.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

namespace vlx {

using namespace vlx::col;

const TableDef& ServerConnections::definition() {
    static const TableDef table("server_connections", "ServerConnectionsCompanion",
                                {VLX_COLUMN_DEFS(VLX_SERVER_CONNECTIONS_COLUMNS)}, InsertMode::Plain);
    return table;
}
VLX_TABLE_AS_COMPANION(ServerConnections, VLX_SERVER_CONNECTIONS_COLUMNS)
VLX_TABLE_CODEC(ServerConnections, VLX_SERVER_CONNECTIONS_COLUMNS)

DbResult<SaveOutcome> writeServerConnectionRow(DbSession& session, ServerConnectionRow& connection) {
    return saveModelRow<ServerConnections>(session, connection);
}

DbResult<SaveOutcome> writeServerConnectionRow(LibraryDatabase& database, ServerConnectionRow& connection) {
    return saveOnWorker(database, connection, [](DbSession& session, ServerConnectionRow& copy) {
        return writeServerConnectionRow(session, copy);
    });
}

DbResult<std::vector<ServerConnectionRow>> allServerConnections(DbSession& session) {
    return selectWhere<ServerConnections>(session, "ORDER BY id");
}

DbResult<std::optional<ServerConnectionRow>> serverConnectionById(DbSession& session, qint64 id) {
    return selectById<ServerConnections>(session, id);
}

DbResult<SaveOutcome> setPendingCertFingerprint(DbSession& session, qint64 id, const QString& sha256) {
    ServerConnectionsCompanion companion;
    companion.pendingCertSha256 = sha256;
    return updateById<ServerConnections>(session, companion, id);
}

DbResult<bool> trustPendingCertificate(DbSession& session, qint64 id) {
    auto changed = session.write(
        "UPDATE server_connections SET pinned_cert_sha256 = pending_cert_sha256, pending_cert_sha256 = NULL "
        "WHERE id = ? AND pending_cert_sha256 IS NOT NULL",
        {id}, {{QStringLiteral("server_connections"), TableChangeKind::Update}});
    if (!changed) return tl::make_unexpected(changed.error());
    return *changed > 0;
}

DbResult<SaveOutcome> keepBlockingCertificate(DbSession& session, qint64 id) {
    ServerConnectionsCompanion companion;
    companion.pendingCertSha256 = std::nullopt;
    return updateById<ServerConnections>(session, companion, id);
}

DbResult<bool> pinCertificateOnFirstUse(DbSession& session, qint64 id, const QString& sha256, const QDateTime& now) {
    return session.transaction([&]() -> DbResult<bool> {
        auto pinned = session.write(
            "UPDATE server_connections SET pinned_cert_sha256 = ? "
            "WHERE id = ? AND pinned_cert_sha256 IS NULL AND allow_self_signed_cert = 1",
            {sha256, id}, {{QStringLiteral("server_connections"), TableChangeKind::Update}});
        if (!pinned) return tl::make_unexpected(pinned.error());
        if (*pinned == 0) return false;
        auto connection = serverConnectionById(session, id);
        if (!connection) return tl::make_unexpected(connection.error());
        const ServerConnectionRow& row = **connection;
        nlohmann::ordered_json details = {{"connectionId", id},
                                          {"serverType", row.serverType.toStdString()},
                                          {"name", row.name.toStdString()},
                                          {"fingerprint", sha256.toStdString()}};
        AuditLogEntry entry;
        entry.timestamp = now;
        entry.operation = QString::fromLatin1(kCertificateFirstUseOperation);
        entry.targetPath = row.url;
        entry.details = QString::fromStdString(details.dump());
        if (auto saved = saveAuditLogEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
        qInfo().noquote() << QStringLiteral("AuditLog: %1 %2").arg(entry.operation, log::addressForLog(QUrl(row.url)));
        return true;
    });
}

DbResult<std::optional<ServerConnectionRow>> removeServerConnectionRow(DbSession& session, qint64 id) {
    return session.transaction([&]() -> DbResult<std::optional<ServerConnectionRow>> {
        auto row = serverConnectionById(session, id);
        if (!row || !*row) return row;
        if (auto deleted = deleteRowsByIds(session, ServerConnections::definition(), {id}); !deleted) {
            return tl::make_unexpected(deleted.error());
        }
        auto others =
            session.queryValue("SELECT COUNT(*) FROM server_connections WHERE server_type = ?", {(*row)->serverType});
        if (!others) return tl::make_unexpected(others.error());
        if (*others && std::get<qint64>(**others) == 0) {
            auto issues =
                session.write("DELETE FROM server_match_issues WHERE server_type = ? AND status = 'open'",
                              {(*row)->serverType}, {{QStringLiteral("server_match_issues"), TableChangeKind::Delete}});
            if (!issues) return tl::make_unexpected(issues.error());
        }
        return row;
    });
}

bool isStoredFingerprint(const QString& text) {
    static const QRegularExpression fingerprint(QStringLiteral("^[0-9a-f]{64}$"));
    return fingerprint.match(text).hasMatch();
}

nlohmann::ordered_json serverConnectionExportJson(const ServerConnectionRow& connection) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["serverType"] = connection.serverType.toStdString();
    json["name"] = connection.name.toStdString();
    json["url"] = connection.url.toStdString();
    json["useServerMetadata"] = connection.useServerMetadata;
    json["isLocal"] = connection.isLocal;
    json["mediaPathPrefix"] = exportJsonValue(connection.mediaPathPrefix);
    json["allowSelfSignedCert"] = connection.allowSelfSignedCert;
    json["pinnedCertSha256"] = exportJsonValue(connection.pinnedCertSha256);
    return json;
}

namespace {

QString connectionKey(const QString& serverType, const QString& url) {
    return serverType + QLatin1Char('\n') + url;
}

// The earlier connection of each type and address: the first that has a
// token key, or else the last one.
QHash<QString, ServerConnectionRow> earlierConnections(const std::vector<ServerConnectionRow>& rows) {
    QHash<QString, ServerConnectionRow> byKey;
    for (const ServerConnectionRow& row : rows) {
        const QString key = connectionKey(row.serverType, row.url);
        const auto found = byKey.constFind(key);
        if (found != byKey.constEnd() && found->tokenKey) continue;
        byKey.insert(key, row);
    }
    return byKey;
}

}  // namespace

DbResult<int> restoreServerConnections(DbSession& session, const nlohmann::ordered_json& list, int documentVersion) {
    auto entries = strictObjectsOf(list, "serverConnections");
    if (!entries) return tl::make_unexpected(entries.error());
    return session.transaction([&]() -> DbResult<int> {
        auto before = allServerConnections(session);
        if (!before) return tl::make_unexpected(before.error());
        const QHash<QString, ServerConnectionRow> earlier = earlierConnections(*before);
        if (auto cleared = deleteAllRows<ServerConnections>(session); !cleared) return cleared;
        QSet<QString> restoredKeys;
        int stored = 0;
        for (const nlohmann::ordered_json* entry : *entries) {
            ExportReader fields(*entry, QStringLiteral("server connection"));
            ServerConnectionRow row;
            row.serverType = fields.text("serverType");
            row.name = fields.text("name");
            row.url = fields.text("url");
            row.useServerMetadata = fields.flag("useServerMetadata", true);
            row.isLocal = fields.flag("isLocal", false);
            row.mediaPathPrefix = fields.textOrNull("mediaPathPrefix");
            if (fields.failed()) return refusedEntry(fields);
            const QString key = connectionKey(row.serverType, row.url);
            if (restoredKeys.contains(key)) continue;
            restoredKeys.insert(key);
            const auto old = earlier.constFind(key);
            if (old != earlier.constEnd()) {
                // The stored token stays with this server, and so does the
                // certificate trust it is sent under: a document must not
                // pick which certificate receives an existing token.
                row.tokenKey = old->tokenKey;
                row.allowSelfSignedCert = old->allowSelfSignedCert;
                row.pinnedCertSha256 = old->pinnedCertSha256;
            } else if (documentVersion >= 4) {
                const auto member = entry->find("pinnedCertSha256");
                const bool pinPresent = member != entry->end() && !member->is_null();
                const std::optional<QString> pin = fields.lenientText("pinnedCertSha256");
                const bool pinUsable = !pinPresent || (pin && isStoredFingerprint(*pin));
                row.allowSelfSignedCert = pinUsable && fields.onlyTrue("allowSelfSignedCert");
                row.pinnedCertSha256 = pinUsable ? pin : std::nullopt;
            }
            if (auto saved = writeServerConnectionRow(session, row); !saved) return tl::make_unexpected(saved.error());
            ++stored;
        }
        return stored;
    });
}

}  // namespace vlx
