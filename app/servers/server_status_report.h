#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::servers {

class SavedServerConnections;

enum class StatusCheckState { ok, failed, skipped };

// One line of the connectivity self-test.
struct StatusCheckLine {
    QString label;
    StatusCheckState state = StatusCheckState::skipped;
    QString detail;

    bool operator==(const StatusCheckLine&) const = default;
};

struct ServerStatusReportServices {
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<const SavedServerConnections> connections;
    std::function<bool()> onlineModeOn;
    // A test search of the hosted metadata service: whether it found anything.
    std::function<bool()> onlineLookupAnswers;
};

// The self-test, tried now: one line per saved server ("<Kind>: <name>",
// tested one after another with the row's certificate options), or "Media
// servers" / "None configured" without any, then "Online lookup". A server
// that cannot be tried (no token, unknown type) fails; nothing raises but a
// failure to read the saved servers, given back as the error.
struct ServerStatusReport {
    std::vector<StatusCheckLine> lines;
    QString error;  // empty when the report was built
};
ServerStatusReport buildServerStatusReport(const ServerStatusReportServices& services);

}  // namespace vlx::servers
