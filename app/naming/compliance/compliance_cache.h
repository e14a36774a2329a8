#pragma once

#include "app/naming/compliance/compliance_result.h"

#include <QByteArray>
#include <QString>

#include "app/base/result.h"
#include "app/core/file_io.h"

#include <iosfwd>
#include <optional>

namespace vlx {

// The JSON text of a result: "totalFiles", "compliantFiles", "deviatingFiles",
// "deviations" (each with "filePath", "currentFileName", "expectedFileName",
// "isCompliant", "mediaType" and "id") and "checkedAtMs" (epoch milliseconds,
// or null without a time).
// It is handed to `write` in parts as it is made; false when a part could not
// be written.
bool writeComplianceResultJson(const ComplianceResult& result, const FilePartWriter& write);
// Reads that text back. The three counts are required whole numbers; a missing
// "deviations" list reads as empty; a "checkedAtMs" that is not a whole number
// reads as no time. Fails with a sentence naming what is wrong.
Result<ComplianceResult> complianceResultFromJson(const QByteArray& text);
// The overview of that text, read as it streams in: the entries are checked
// as the full reading checks them, then dropped. Fails as that reading does.
Result<ComplianceOverview> complianceOverviewFromJson(std::istream& text);

// The last check's result kept in "compliance_cache.json" of the application
// data folder, so screens have it before the next check. Blocking: callers run
// it off the UI thread. Every failure is logged and taken as no result.
class ComplianceCacheService {
public:
    explicit ComplianceCacheService(const QString& appDataFolder);

    // Nothing when the file is absent, empty, unreadable or not a result.
    std::optional<ComplianceResult> read() const;
    // The same for the overview alone, never holding the file's text or list.
    std::optional<ComplianceOverview> readOverview() const;
    // Replaces the file in one step, so a reader never sees half a result.
    void write(const ComplianceResult& result) const;
    // Deletes the file when it is there.
    void invalidate() const;

    const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace vlx
