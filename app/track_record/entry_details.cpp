/*
 * Parses an entry's details once per call and lets each reader decide how much malformed input to
 * tolerate, so callers need no parse checks of their own.
 */
#include "app/track_record/entry_details.h"

#include "app/core/untrusted_json.h"
#include "app/platform/file_ops/target_path_registry.h"

namespace vlx {
namespace {

nlohmann::json parsedDetails(const TrackRecordEntry& entry) {
    // Blank text counts as absent and gives an empty object, which passes both checks below.
    if (!entry.details || entry.details->trimmed().isEmpty()) return nlohmann::json::object();
    return parseUntrustedJson(entry.details->toUtf8());
}

}  // namespace

nlohmann::json detailsObjectOf(const TrackRecordEntry& entry) {
    nlohmann::json parsed = parsedDetails(entry);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

bool detailsAreReadable(const TrackRecordEntry& entry) {
    return parsedDetails(entry).is_object();
}

// Looser than detailsAreReadable: for the text [1] this is true, detailsAreReadable is false and
// detailsObjectOf gives an empty object.
bool detailsAreJson(const TrackRecordEntry& entry) {
    return !parsedDetails(entry).is_discarded();
}

std::optional<QString> textMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<qint64> integerMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    // Numbers are not converted: 5 is read, while 5.0 and "5" count as missing.
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<qint64>();
}

QString canonicalPathOf(const QString& path) {
    return TargetPathRegistry::keyOf(path);
}

}  // namespace vlx
