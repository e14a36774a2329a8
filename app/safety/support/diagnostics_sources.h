#pragma once

#include "app/safety/support/diagnostics_bundle.h"

#include <optional>

namespace vlx {
class VlxSecureStorage;
}

namespace vlx::support {

// The facts of this installation a diagnostics file starts from.
struct DiagnosticsFacts {
    QString version;
    QString buildNumber;
    QString osVersion;
    std::optional<bool> onlineMode;
    // The anonymous support id; none when it could not be had.
    std::optional<QString> supportId;
    QString stallLogPath;
    // The per-host latency statistics (apiLatencyJson).
    Json apiLatency = Json::object();
};

// Everything but the audit log (which the database gives on its own thread):
// the bundle facts, the error journal of this process and the stall log.
// Reads files, so it runs on a worker.
DiagnosticsContent collectDiagnosticsContent(const DiagnosticsFacts& facts, Result<std::vector<Json>> auditLog);

// The values the program keeps as secrets, so none of them can reach a
// diagnostics file even inside a message: every value of the secure store
// but the anonymous support id (the file names it on purpose), and the
// settings values that are secrets by their key. Blocking (the secure
// store), so a worker calls it.
QStringList knownSecretValues(const SettingsStore& settings, VlxSecureStorage* secrets);

// The audit objects from the database's answer.
Result<std::vector<Json>> auditLines(const Result<Json, QString>& answer);

}  // namespace vlx::support
