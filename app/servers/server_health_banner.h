#pragma once

#include "app/db/tables/server_connections.h"
#include "app/servers/media_server_health.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx::servers {

// One server the last health check could not reach.
struct UnreachableServerLine {
    QString name;
    QString text;                             // "<name> — <why>"
    std::optional<ServerConnectionRow> saved;  // the first saved row with this name

    // "Check setup" opens the edit of the saved row.
    bool canCheckSetup() const { return saved.has_value(); }
};

// The warning over the home screen while saved servers do not answer.
struct ServerHealthBanner {
    QString title;
    QString body;
    std::vector<UnreachableServerLine> lines;  // in the order of the names
    bool checking = false;                     // "Checking…" instead of "Recheck"
};

// None while every server that was tried answered (also before the first
// check). A name keeps its line whether or not a saved row still has it.
std::optional<ServerHealthBanner> serverHealthBannerOf(const MediaServerHealthState& health,
                                                       const std::vector<ServerConnectionRow>& rows);

}  // namespace vlx::servers
