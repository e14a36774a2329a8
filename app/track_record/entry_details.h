#pragma once

// Small readers of an entry's `details` document: a document that is absent,
// not JSON or not an object reads as an empty object, and a member of the
// wrong kind reads as missing.

#include "app/db/tables/track_record_audit_log.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

namespace vlx {

// The entry's details as an object; empty when there is none that can be read.
nlohmann::json detailsObjectOf(const TrackRecordEntry& entry);
// Whether the details are absent or an object.
bool detailsAreReadable(const TrackRecordEntry& entry);
// Whether the details are absent or JSON of any kind.
bool detailsAreJson(const TrackRecordEntry& entry);

std::optional<QString> textMember(const nlohmann::json& object, const char* key);
std::optional<qint64> integerMember(const nlohmann::json& object, const char* key);

// A path in one comparable form: absolute, "." and ".." resolved, letter case
// kept (two names that differ only in case are two files here).
QString canonicalPathOf(const QString& path);

}  // namespace vlx
