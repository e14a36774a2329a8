#pragma once

#include <QString>

#include "app/base/result.h"

#include <vector>

namespace vlx {

class SettingsStore;

// The setting that records, per application version, the schema version that
// version writes: a JSON object text, oldest version first.
inline constexpr char kSchemaHistoryKey[] = "vlx_schema_history";

struct SchemaHistoryEntry {
    QString appVersion;
    qint64 schemaVersion = 0;

    bool operator==(const SchemaHistoryEntry&) const = default;
};

// The recorded versions in their order: only members whose value is a whole
// number count, the others are skipped. A missing or empty setting, or one
// that is not a JSON object, reads as no history; a text that is not JSON at
// all fails with a sentence.
Result<std::vector<SchemaHistoryEntry>> readSchemaHistory(const SettingsStore& settings);

}  // namespace vlx
