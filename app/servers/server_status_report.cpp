/*
 * Runs the connectivity self-test and collects its results as lines in display order. The saved
 * rows are read first, then each server is tried in turn on the calling thread, and the online
 * lookup comes last. The database, the connections and both callbacks are used unchecked, so all
 * four must be set.
 */
#include "app/servers/server_status_report.h"

#include "app/db/library_database.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_records.h"

namespace vlx::servers {
namespace {

bool serverAnswers(const SavedServerConnections& connections, const ServerConnectionRow& row) {
    auto connection = connections.connectionForRow(row);
    // The order matters: the result must hold a value, and that value a connection, before the
    // test may be called on it.
    return connection && *connection && (*connection)->testConnection();
}

StatusCheckLine onlineLookupLine(const ServerStatusReportServices& services) {
    const QString label = QStringLiteral("Online lookup");
    // Checked first so that offline mode makes no lookup at all; the line is then skipped, not
    // failed.
    if (!services.onlineModeOn()) return {label, StatusCheckState::skipped, QStringLiteral("Offline mode is on")};
    if (services.onlineLookupAnswers()) return {label, StatusCheckState::ok, QStringLiteral("Reachable")};
    return {label, StatusCheckState::failed, QStringLiteral("Lookup failed — online features may not work right now")};
}

}  // namespace

ServerStatusReport buildServerStatusReport(const ServerStatusReportServices& services) {
    ServerStatusReport report;
    const auto rows = services.database->run([](DbSession& session) { return allServerConnections(session); });
    // Without the rows the report ends here with no lines, and the online lookup is not tried
    // either.
    if (!rows) {
        report.error = rows.error().message;
        return report;
    }
    for (const ServerConnectionRow& row : *rows) {
        const QString label = serverLabel(row.serverType) + u": " + row.name;
        if (serverAnswers(*services.connections, row))
            report.lines.push_back({label, StatusCheckState::ok, QStringLiteral("Reachable")});
        else
            report.lines.push_back(
                {label, StatusCheckState::failed, QStringLiteral("Could not connect — check the URL / token")});
    }
    if (rows->empty())
        report.lines.push_back({QStringLiteral("Media servers"), StatusCheckState::skipped, QStringLiteral("None configured")});
    report.lines.push_back(onlineLookupLine(services));
    return report;
}

}  // namespace vlx::servers
