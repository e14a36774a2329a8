/*
 * Converts the capability report and the cached test-encode verdicts to JSON text and back, each
 * under its own settings key. Reading is lenient field by field: a missing or mistyped entry falls
 * back to an empty or default value, and only text that is no JSON object yields no result at all.
 * The verdicts must also carry the signature the caller asks for. Writer and reader share the key
 * names as plain literals, so a renamed key has to change on both sides.
 */
#include "app/media/transcode/gpu_capability_storage.h"

#include "app/core/settings_store.h"

#include <nlohmann/json.hpp>


namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Accepts any JSON type, because `get<std::string>()` throws on a value that is no string. Null
// becomes a null QString, and a number such as 7 becomes the text "7".
QString asText(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_null()) return QString();
    return QString::fromStdString(value.dump());
}

// Vendors are stored by name rather than by enum number, so reordering the enum leaves stored
// reports readable.
Json encoderList(const std::vector<HardwareEncoder>& encoders) {
    Json list = Json::array();
    for (const HardwareEncoder& encoder : encoders) {
        // Each inner pair starts with a string, which makes nlohmann build an object here instead
        // of an array of arrays.
        list.push_back({{"name", utf8(encoder.name)},
                        {"codec", utf8(encoder.codec)},
                        {"vendor", utf8(gpuVendorName(encoder.vendor))},
                        {"displayName", utf8(encoder.displayName)}});
    }
    return list;
}

std::vector<HardwareEncoder> readEncoderList(const Json& list) {
    std::vector<HardwareEncoder> encoders;
    if (!list.is_array()) return encoders;
    for (const Json& item : list) {
        // `value()` throws on anything but an object, so other items are skipped and the rest of
        // the list is still read. A field missing from an object reads as empty text.
        if (!item.is_object()) continue;
        encoders.push_back({asText(item.value("name", Json())), asText(item.value("codec", Json())),
                            gpuVendorFromName(asText(item.value("vendor", Json()))),
                            asText(item.value("displayName", Json()))});
    }
    return encoders;
}

// The set is sorted, so equal sets always give the same text.
Json nameList(const std::set<QString>& names) {
    Json list = Json::array();
    for (const QString& name : names) list.push_back(utf8(name));
    return list;
}

// Duplicates in the stored list collapse into one name; a value that is no array gives the empty
// set.
std::set<QString> readNameList(const Json& list) {
    std::set<QString> names;
    if (!list.is_array()) return names;
    for (const Json& item : list) names.insert(asText(item));
    return names;
}

// The type is checked before `get<bool>()`, which would throw on another type. A missing key, the
// number 1 and the string "true" all read as false.
bool flag(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

QString gpuCapabilityReportText(const GpuCapabilityReport& report) {
    Json object = Json::object();
    object["primaryVendor"] = utf8(gpuVendorName(report.primaryVendor));
    object["encoders"] = encoderList(report.encoders);
    object["decoders"] = encoderList(report.decoders);
    // An unknown adapter name is written as null, which keeps it distinct from an empty name when
    // it is read back.
    object["gpuName"] = report.gpuName ? Json(utf8(*report.gpuName)) : Json();
    object["av1Enc"] = report.av1Enc;
    object["av1Dec"] = report.av1Dec;
    object["hevcEnc"] = report.hevcEnc;
    object["hevcDec"] = report.hevcDec;
    object["svtAv1"] = report.svtAv1;
    object["verified"] = nameList(report.verified);
    object["softwareEncoders"] = nameList(report.softwareEncoders);
    object["scannedAt"] = utf8(report.scannedAt.toString(Qt::ISODateWithMs));
    return QString::fromStdString(object.dump());
}

std::optional<GpuCapabilityReport> gpuCapabilityReportFromText(const QString& text) {
    // The `false` turns parse exceptions off: broken text gives a discarded value, which fails the
    // object test below.
    const Json object = Json::parse(text.toStdString(), nullptr, false);
    if (!object.is_object()) return std::nullopt;
    GpuCapabilityReport report;
    report.primaryVendor = gpuVendorFromName(asText(object.value("primaryVendor", Json())));
    report.encoders = readEncoderList(object.value("encoders", Json()));
    report.decoders = readEncoderList(object.value("decoders", Json()));
    const Json gpuName = object.value("gpuName", Json());
    if (!gpuName.is_null()) report.gpuName = asText(gpuName);
    report.av1Enc = flag(object, "av1Enc");
    report.av1Dec = flag(object, "av1Dec");
    report.hevcEnc = flag(object, "hevcEnc");
    report.hevcDec = flag(object, "hevcDec");
    report.svtAv1 = flag(object, "svtAv1");
    report.verified = readNameList(object.value("verified", Json()));
    report.softwareEncoders = readNameList(object.value("softwareEncoders", Json()));
    // The format must match the one used for writing, or the stored time would not parse and would
    // be replaced by the current one.
    report.scannedAt = QDateTime::fromString(asText(object.value("scannedAt", Json())), Qt::ISODateWithMs);
    if (!report.scannedAt.isValid()) report.scannedAt = QDateTime::currentDateTime();
    return report;
}

std::optional<GpuCapabilityReport> loadGpuCapabilityReport(const SettingsStore& settings) {
    const auto text = settings.getString(kGpuCapabilityReportKey);
    if (!text) return std::nullopt;
    return gpuCapabilityReportFromText(*text);
}

void saveGpuCapabilityReport(SettingsStore& settings, const GpuCapabilityReport& report) {
    // A failed write is logged by the store and retried there; the held
    // report stays in use meanwhile.
    (void)settings.setString(kGpuCapabilityReportKey, gpuCapabilityReportText(report));
}

std::optional<std::set<QString>> loadValidationCache(const SettingsStore& settings, const QString& signature) {
    const auto text = settings.getString(kGpuCapabilityCacheKey);
    if (!text) return std::nullopt;
    const Json object = Json::parse(text->toStdString(), nullptr, false);
    // The object test has to come first, since `value()` throws on other types. With a matching
    // signature an empty list returns an empty set, not none, so "nothing passed" stays distinct
    // from "no verdicts for this hardware".
    if (!object.is_object() || asText(object.value("sig", Json())) != signature) return std::nullopt;
    return readNameList(object.value("verified", Json()));
}

// There is one entry for all hardware: saving under a new signature drops the verdicts of the
// previous one.
void saveValidationCache(SettingsStore& settings, const QString& signature, const std::set<QString>& verified) {
    const Json object{{"sig", utf8(signature)}, {"verified", nameList(verified)}};
    (void)settings.setString(kGpuCapabilityCacheKey, QString::fromStdString(object.dump()));
}

}  // namespace vlx
