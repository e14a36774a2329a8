#pragma once

#include "app/core/json.h"

#include <QString>

#include <optional>

namespace vlx {

// What the settings dialogs of the look-up, smart rename and move steps
// choose, read from a step's settings (values of another type count as
// absent) and written back as a fresh object of only the keys they know.

struct LookupStepChoices {
    QString namingPresetId;  // empty: the library default
    QString requireType;     // "Movie", "TV" or empty
    bool skipIfNotVideo = true;
    bool fallbackToFilename = true;
};
LookupStepChoices readLookupStepSettings(const Json& settings);
Json lookupStepSettings(const LookupStepChoices& choices);

struct RenameStepChoices {
    QString namingPresetId;
    bool applyNfo = false;
    bool embedTags = false;
    double minConfidence = 0.8;  // 0 to 1
    QString onSingleCandidate = QStringLiteral("accept");
    QString onAmbiguous = QStringLiteral("review");
    QString onNoMatch = QStringLiteral("fail");
    QString requireType;
};
RenameStepChoices readRenameStepSettings(const Json& settings);
// `autoAccept` always, its confidence rounded to two decimals.
Json renameStepSettings(const RenameStepChoices& choices);
QString confidenceHint(double minConfidence);

struct MoveStepChoices {
    bool otherFolder = false;
    std::optional<qint64> libraryRootId;
    QString destinationDir;
};
MoveStepChoices readMoveStepSettings(const Json& settings);
// {"libraryRootId"} or {"destinationDir"} by the mode; none while the mode's
// choice is missing.
std::optional<Json> moveStepSettings(const MoveStepChoices& choices);

}  // namespace vlx
