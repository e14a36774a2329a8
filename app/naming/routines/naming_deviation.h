#pragma once

#include <nlohmann/json_fwd.hpp>
#include "app/base/result.h"

#include <QString>

namespace vlx {

// One file of the naming-compliance check's cached result whose name differs
// from the name the naming settings give it.
struct NamingDeviation {
    QString filePath;
    QString currentFileName;
    QString expectedFileName;
    bool isCompliant = false;
    QString mediaType;
    qint64 id = 0;

    bool operator==(const NamingDeviation&) const = default;
};

// Reads one entry of the cached result's "deviations" list: "filePath",
// "currentFileName", "expectedFileName" (texts), "isCompliant" (a boolean),
// "mediaType" (text) and "id" (a whole number). A missing member or one of
// another type fails with a sentence naming it.
Result<NamingDeviation> namingDeviationFromJson(const nlohmann::ordered_json& entry);

}  // namespace vlx
