#pragma once

#include <QStringList>

namespace vlx {

class SettingsStore;

// What the library subtitle clean-up may do on its own, and which subtitle
// languages it keeps. A change is a copy with one field replaced.
struct SubtitleCleanupSettings {
    bool cleanBakFiles = false;     // "subtitle_cleanup_clean_bak_files"
    int bakRetentionDays = 30;      // "subtitle_cleanup_bak_retention_days"
    bool cleanOrphans = false;      // "subtitle_cleanup_clean_orphans"
    QStringList retainedLanguages;  // "subtitle_cleanup_retained_languages", in stored order
    bool autoLanguages = false;     // "subtitle_cleanup_auto_languages"

    SubtitleCleanupSettings withCleanBakFiles(bool on) const;
    SubtitleCleanupSettings withBakRetentionDays(int days) const;
    SubtitleCleanupSettings withCleanOrphans(bool on) const;
    SubtitleCleanupSettings withRetainedLanguages(QStringList languages) const;
    SubtitleCleanupSettings withAutoLanguages(bool on) const;

    bool operator==(const SubtitleCleanupSettings&) const = default;
};

// The stored settings; a key that is missing or holds another type reads as
// its default.
SubtitleCleanupSettings readSubtitleCleanupSettings(const SettingsStore& settings);
// Writes all five keys.
void saveSubtitleCleanupSettings(SettingsStore& settings, const SubtitleCleanupSettings& values);

}  // namespace vlx
