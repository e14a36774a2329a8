#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// A ready-made pair of naming format and platform the user picks by name.
struct NamingPreset {
    QString id;
    QString label;
    QString example;  // shown under the preset picker
    QString format;
    QString platform;
};

// The presets in the order the picker lists them.
const std::vector<NamingPreset>& namingPresets();

// The preset with exactly this id.
std::optional<NamingPreset> findNamingPreset(const QString& id);
QString presetExample(const QString& id);
// The sample episode's file name in the preset's format, which the pipeline
// steps' preset picker shows under each label.
QString presetFormatExample(const NamingPreset& preset);

// The preset a format and platform correspond to, for settings saved before
// presets existed.
QString presetIdFor(const QString& format, const QString& platform);

}  // namespace vlx
