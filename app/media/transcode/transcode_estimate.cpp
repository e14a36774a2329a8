/*
 * Converts a TranscodeEstimate to an ordered JSON object and back. Both directions use the same
 * key texts, so a key changed on one side must change on the other, or the value is lost on
 * reading. The small helpers treat a key of the wrong type like a missing one, and the reader
 * alone decides which absences matter: nine keys are required, while the rest fall back one by
 * one.
 */
#include "app/media/transcode/transcode_estimate.h"

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

// Text needs its own helper because a QString has to become UTF-8 std::string before the JSON
// library can store it. An absent value leaves the key out instead of writing null.
void putText(Json& object, const char* key, const std::optional<QString>& value) {
    if (value) object[key] = value->toStdString();
}
template <class T>
void putValue(Json& object, const char* key, const std::optional<T>& value) {
    // The test is for presence, not for a non-zero value: a measured saving of 0 is written as 0
    // and stays distinct from "not measured".
    if (value) object[key] = *value;
}

// The type test comes before `get`, which throws on a mismatch; a null or a number under the key
// therefore reads as none.
std::optional<QString> text(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}
// Takes whole numbers only. 5 is accepted but 5.0 is a floating-point value in JSON and reads as
// none, which for a required key rejects the whole estimate.
std::optional<qint64> integer(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<qint64>();
}
// Wider than `integer`: a percentage written as 40 reads as 40.0.
std::optional<double> number(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}
// Only a real JSON true gives true; 1 or "true" reads as false.
bool estimateFlag(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

// Keys come out in the order of these assignments, since the ordered JSON type keeps insertion
// order.
Json transcodeEstimateJson(const TranscodeEstimate& e) {
    Json object = Json::object();
    object["filePath"] = e.filePath.toStdString();
    object["fileName"] = e.fileName.toStdString();
    object["currentSizeBytes"] = e.currentSizeBytes;
    putText(object, "currentCodec", e.currentCodec);
    putText(object, "currentResolution", e.currentResolution);
    object["isHdr"] = e.isHdr;
    putText(object, "hdrFormat", e.hdrFormat);
    object["estimatedTargetSizeBytes"] = e.estimatedTargetSizeBytes;
    object["estimatedSavingsBytes"] = e.estimatedSavingsBytes;
    object["estimatedSavingsPercent"] = e.estimatedSavingsPercent;
    object["recommendedProfileName"] = e.recommendedProfileName.toStdString();
    object["recommendedProfileId"] = e.recommendedProfileId;
    putText(object, "recommendedTargetCodec", e.recommendedTargetCodec);
    object["recommendation"] = e.recommendation.toStdString();
    putText(object, "hardwareNote", e.hardwareNote);
    object["priority"] = e.priority;
    object["notWorthwhile"] = e.notWorthwhile;
    putValue(object, "measuredTargetSizeBytes", e.measuredTargetSizeBytes);
    putValue(object, "measuredSavingsBytes", e.measuredSavingsBytes);
    putValue(object, "measuredSavingsPercent", e.measuredSavingsPercent);
    putValue(object, "measuredSampleSeconds", e.measuredSampleSeconds);
    putValue(object, "estimatedTargetMinBytes", e.estimatedTargetMinBytes);
    putValue(object, "estimatedTargetMaxBytes", e.estimatedTargetMaxBytes);
    // Leaving out a false flag loses nothing, because `estimateFlag` reads a missing key as false.
    if (e.isCalibrated) object["isCalibrated"] = true;
    putText(object, "estimateBasis", e.estimateBasis);
    object["kind"] = e.kind.toStdString();
    return object;
}

std::optional<TranscodeEstimate> transcodeEstimateFromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto filePath = text(object, "filePath");
    const auto fileName = text(object, "fileName");
    const auto size = integer(object, "currentSizeBytes");
    const auto target = integer(object, "estimatedTargetSizeBytes");
    const auto savings = integer(object, "estimatedSavingsBytes");
    const auto percent = number(object, "estimatedSavingsPercent");
    const auto profileName = text(object, "recommendedProfileName");
    const auto profileId = integer(object, "recommendedProfileId");
    const auto recommendation = text(object, "recommendation");
    // Tests presence and type, not content: a size of 0 or an empty recommendation still counts as
    // given. Past this point the nine optionals can be dereferenced.
    if (!filePath || !fileName || !size || !target || !savings || !percent || !profileName || !profileId ||
        !recommendation) {
        return std::nullopt;
    }
    TranscodeEstimate e;
    e.filePath = *filePath;
    e.fileName = *fileName;
    e.currentSizeBytes = *size;
    e.currentCodec = text(object, "currentCodec");
    e.currentResolution = text(object, "currentResolution");
    e.isHdr = estimateFlag(object, "isHdr");
    e.hdrFormat = text(object, "hdrFormat");
    e.estimatedTargetSizeBytes = *target;
    e.estimatedSavingsBytes = *savings;
    e.estimatedSavingsPercent = *percent;
    e.recommendedProfileName = *profileName;
    e.recommendedProfileId = *profileId;
    e.recommendedTargetCodec = text(object, "recommendedTargetCodec");
    e.recommendation = *recommendation;
    e.hardwareNote = text(object, "hardwareNote");
    e.priority = number(object, "priority").value_or(0);
    e.notWorthwhile = estimateFlag(object, "notWorthwhile");
    // Each optional figure is read on its own, so one of the wrong type is dropped while the
    // others survive.
    e.measuredTargetSizeBytes = integer(object, "measuredTargetSizeBytes");
    e.measuredSavingsBytes = integer(object, "measuredSavingsBytes");
    e.measuredSavingsPercent = number(object, "measuredSavingsPercent");
    e.measuredSampleSeconds = integer(object, "measuredSampleSeconds");
    e.estimatedTargetMinBytes = integer(object, "estimatedTargetMinBytes");
    e.estimatedTargetMaxBytes = integer(object, "estimatedTargetMaxBytes");
    e.isCalibrated = estimateFlag(object, "isCalibrated");
    e.estimateBasis = text(object, "estimateBasis");
    const QString kind = text(object, "kind").value_or(QString());
    // The comparison is exact, so "TV" is not known and becomes "movie", just like a kind that is
    // missing or not text.
    const bool known = kind == QLatin1String("tv") || kind == QLatin1String("movie") ||
                       kind == QLatin1String("home") || kind == QLatin1String("photo");
    e.kind = known ? kind : QStringLiteral("movie");
    return e;
}

}  // namespace vlx
