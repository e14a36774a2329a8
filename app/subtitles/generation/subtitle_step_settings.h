#pragma once

#include "app/core/json.h"
#include "app/subtitles/speech/translation_languages.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// What the editors of the pipeline's subtitle steps hold, read from a step's
// settings and written back as them. Pure.

// The generate editor's check boxes: code and label, in the order shown.
const std::vector<std::pair<QString, QString>>& generateStepLanguages();
struct GenerateStepChoices {
    QStringList ticked;  // codes in the order they were added, each once, case kept
    QString extraCodes;  // the "Extra codes" field
    bool skipIfNotVideo = true;
    bool skipIfExists = true;
    std::optional<QString> modelProfileId;

    void tick(const QString& code, bool on);
};

// English ticked when the step has no language list; the stored codes
// that have no box go to the extra-codes field.
GenerateStepChoices initGenerateStepEditor(const Json& settings);
// The ticked listed codes and the extra codes, lower-cased, each once,
// sorted; a code that is not a plain language code ("../x") is left out, so
// it never becomes part of a file name. Only the four keys of the step.
Json saveGenerateStepEditor(const GenerateStepChoices& choices);

// The settings of the translate editor (read with `readTranslateStepSettings`);
// nothing while no target is chosen. The model is kept as the step had it.
std::optional<Json> saveTranslateStepEditor(const TranslateStepSettings& choices);

}  // namespace vlx
