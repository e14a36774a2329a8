#pragma once

#include "app/core/json.h"
#include "app/base/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {
class SettingsStore;
}

namespace vlx::support {

// What goes into a diagnostics file, each part read on its own: a part that
// could not be read holds its error and becomes {"error":"unavailable"}.
struct DiagnosticsContent {
    Result<Json> bundleInfo = Json::object();
    Result<Json> recentErrors = Json::array();
    Result<Json> apiLatency = Json::object();
    Result<std::vector<Json>> auditLog = std::vector<Json>{};
    Result<std::vector<Json>> uiStalls = std::vector<Json>{};
};

// How much of the user's own the file may carry. By default no file path
// (replaced by "<path>") and never a secret: every text value is cleaned of
// token, key and password patterns and of each of `knownSecrets` (the
// values the program keeps as secrets), wherever they appear.
struct BundlePrivacy {
    bool includeFullPaths = false;
    QStringList knownSecrets;
};

// One text as it may leave the machine under `privacy`: each known secret
// (four characters or more) and every token, key and password pattern
// replaced, and file paths too unless full paths are allowed.
QString scrubText(const QString& text, const BundlePrivacy& privacy);

// The settings values that are secrets by their key (tokens, passwords, API
// keys), for BundlePrivacy::knownSecrets.
QStringList secretSettingsValues(const SettingsStore& settings);

// "vlx-diagnostics-YYYYMMDD-HHMMSS.zip" for a local time.
QString diagnosticsFileName(const QDateTime& localTime);

// The bundle information object: version, build, platform, OS, the install's
// anonymous support id (so support can find its tickets), online mode,
// generation time.
Json readBundleInfo(const QString& version, const QString& buildNumber, const QString& osVersion,
                    const std::optional<QString>& supportId, std::optional<bool> onlineMode, const QDateTime& now);

// The zip: bundle_info.json, recent_errors.json, api_latency.json,
// audit_log.jsonl, ui_stalls.jsonl, in that order, each a regular 0644 file.
Result<QByteArray> buildDiagnosticsZip(const DiagnosticsContent& content, const BundlePrivacy& privacy);

// Writes the bytes to the path the user chose, replacing a file there only
// with a complete one.
Result<void> saveDiagnosticsBundle(const QString& path, const QByteArray& zip);

}  // namespace vlx::support
