/*
 * Loads and stores the subtitle clean-up settings as one plain value. A caller reads the whole
 * set, derives a changed copy through the with... methods and saves that copy; nothing reaches the
 * store before the save. Reading and saving share the key constants below, so both sides stay in
 * step.
 */
#include "app/subtitles/files/subtitle_cleanup_settings.h"

#include "app/core/settings_store.h"

namespace vlx {
namespace {

// These names are what the store holds. Renaming one orphans the saved value, and the setting
// reads as its default again.
const QString kCleanBak = QStringLiteral("subtitle_cleanup_clean_bak_files");
const QString kRetention = QStringLiteral("subtitle_cleanup_bak_retention_days");
const QString kCleanOrphans = QStringLiteral("subtitle_cleanup_clean_orphans");
const QString kRetained = QStringLiteral("subtitle_cleanup_retained_languages");
const QString kAutoLanguages = QStringLiteral("subtitle_cleanup_auto_languages");

}  // namespace

SubtitleCleanupSettings SubtitleCleanupSettings::withCleanBakFiles(bool on) const {
    SubtitleCleanupSettings copy = *this;
    copy.cleanBakFiles = on;
    return copy;
}

// The number is taken unchecked; the automatic backup run treats zero or less as off.
SubtitleCleanupSettings SubtitleCleanupSettings::withBakRetentionDays(int days) const {
    SubtitleCleanupSettings copy = *this;
    copy.bakRetentionDays = days;
    return copy;
}

SubtitleCleanupSettings SubtitleCleanupSettings::withCleanOrphans(bool on) const {
    SubtitleCleanupSettings copy = *this;
    copy.cleanOrphans = on;
    return copy;
}

SubtitleCleanupSettings SubtitleCleanupSettings::withRetainedLanguages(QStringList languages) const {
    SubtitleCleanupSettings copy = *this;
    copy.retainedLanguages = std::move(languages);
    return copy;
}

SubtitleCleanupSettings SubtitleCleanupSettings::withAutoLanguages(bool on) const {
    SubtitleCleanupSettings copy = *this;
    copy.autoLanguages = on;
    return copy;
}

// The defaults come from the freshly built struct, so they are declared in the header alone. With
// no stored retention, value_or returns the 30 already in the field.
SubtitleCleanupSettings readSubtitleCleanupSettings(const SettingsStore& settings) {
    SubtitleCleanupSettings read;
    read.cleanBakFiles = settings.getBool(kCleanBak).value_or(read.cleanBakFiles);
    read.bakRetentionDays = int(settings.getInt(kRetention).value_or(read.bakRetentionDays));
    read.cleanOrphans = settings.getBool(kCleanOrphans).value_or(read.cleanOrphans);
    read.retainedLanguages = settings.getStringList(kRetained).value_or(read.retainedLanguages);
    read.autoLanguages = settings.getBool(kAutoLanguages).value_or(read.autoLanguages);
    return read;
}

void saveSubtitleCleanupSettings(SettingsStore& settings, const SubtitleCleanupSettings& values) {
    // All changes are gathered first and handed over in a single apply call. Defaults are written
    // out too, so after a save a new default in the struct no longer affects that store.
    SettingsChanges changes;
    changes.setBool(kCleanBak, values.cleanBakFiles)
        .setInt(kRetention, values.bakRetentionDays)
        .setBool(kCleanOrphans, values.cleanOrphans)
        .setStringList(kRetained, values.retainedLanguages)
        .setBool(kAutoLanguages, values.autoLanguages);
    settings.apply(changes);
}

}  // namespace vlx
