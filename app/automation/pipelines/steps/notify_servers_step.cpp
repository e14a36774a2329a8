/*
 * Reads the configured media servers, narrows them to the step's chosen ids and calls the refresh
 * callback for each in turn. One server's failure does not stop the rest; the counts decide the
 * result at the end.
 */
#include "app/automation/pipelines/steps/notify_servers_step.h"

#include "app/core/json_number.h"
#include "app/db/library_database.h"

#include <QDebug>

#include <set>

namespace vlx {

PipelineStepResult NotifyServersStepAdapter::run(const PipelineStepInput& input) {
    auto servers = database_.run([](DbSession& session) { return allServerConnections(session); });
    if (!servers) throw std::runtime_error(servers.error().message.toStdString());
    if (servers->empty()) return PipelineStepResult::skipped(QStringLiteral("No media servers configured"));
    const auto ids = input.step.settings.find("serverIds");
    // A missing, empty or non-array list means all servers.
    if (ids != input.step.settings.end() && ids->is_array() && !ids->empty()) {
        std::set<qint64> wanted;
        for (const Json& id : *ids) {
            // Entries that are not whole numbers are ignored; if none is usable, no server is left
            // and the step is skipped.
            if (const auto whole = jsonWholeNumber64(id)) wanted.insert(*whole);
        }
        std::erase_if(*servers, [&wanted](const ServerConnectionRow& row) { return !wanted.contains(row.id); });
        if (servers->empty())
            return PipelineStepResult::skipped(QStringLiteral("serverIds filter matched no configured servers"));
    }
    int succeeded = 0;
    int failed = 0;
    for (const ServerConnectionRow& server : *servers) {
        // Servers already asked stay asked when the run is cancelled here.
        if (input.cancelled()) return PipelineStepResult::cancelled();
        bool refreshed = false;
        try {
            // Without a callback each server counts as failed.
            refreshed = refresh_ && refresh_(server);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("notify_servers: %1: %2").arg(server.name, QString::fromUtf8(error.what()));
        }
        ++(refreshed ? succeeded : failed);
    }
    // With three servers, one success is enough.
    if (succeeded > 0 || failed == 0) return PipelineStepResult::succeeded();
    return PipelineStepResult::failed(QStringLiteral("All %1 rescan calls failed").arg(failed));
}

}  // namespace vlx
