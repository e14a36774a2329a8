/*
 * Stores two settings for each listed feature: its retention in days and whether its first-use
 * question was answered. No stored days and a stored 0 both mean no expiry, so only the answered
 * flag tells a choice to keep for good from no choice yet. A name outside the list is never
 * written; it reads as no expiry and already answered.
 */
#include "app/core/settings_store.h"
#include "app/trash/originals/preserved_originals_service.h"

namespace vlx {

namespace {

QString retentionKey(const QString& feature) {
    return QStringLiteral("preserved_originals_retention_days_") + feature;
}

QString promptAnsweredKey(const QString& feature) {
    return QStringLiteral("preserved_originals_prompt_answered_") + feature;
}

bool isListedFeature(const QString& feature) {
    return preservedOriginalFeatures().contains(feature);
}

}  // namespace

const QStringList& preservedOriginalFeatures() {
    // These names end up in the settings keys, so changing one loses sight of the values stored
    // under it. The order is the order in which features are asked about.
    static const QStringList features{QStringLiteral("transcoder"), QStringLiteral("audio_normalization"),
                                      QStringLiteral("manual_rename")};
    return features;
}

std::optional<std::chrono::days> preservedRetentionFor(const SettingsStore& settings, const QString& feature) {
    if (!isListedFeature(feature)) return std::nullopt;
    const qint64 days = settings.getInt(retentionKey(feature)).value_or(0);
    if (days <= 0) return std::nullopt;
    return std::chrono::days(days);
}

void saveFeatureRetention(SettingsStore& settings, const QString& feature, std::optional<std::chrono::days> retention) {
    if (!isListedFeature(feature)) return;
    // Keeping for good is stored as 0 and a negative count is raised to 0, while 30 days is stored
    // as 30.
    settings.setInt(retentionKey(feature), retention ? std::max<qint64>(retention->count(), 0) : 0);
    settings.setBool(promptAnsweredKey(feature), true);
}

void markRetentionPromptAnswered(SettingsStore& settings, const QString& feature) {
    if (isListedFeature(feature)) settings.setBool(promptAnsweredKey(feature), true);
}

bool isRetentionPromptAnswered(const SettingsStore& settings, const QString& feature) {
    if (!isListedFeature(feature)) return true;
    return settings.getBool(promptAnsweredKey(feature)).value_or(false);
}

bool anyRetentionPromptAnswered(const SettingsStore& settings) {
    for (const QString& feature : preservedOriginalFeatures())
        if (isRetentionPromptAnswered(settings, feature)) return true;
    return false;
}

void clearRetentionPreferences(SettingsStore& settings) {
    for (const QString& feature : preservedOriginalFeatures()) settings.remove(retentionKey(feature));
    for (const QString& feature : preservedOriginalFeatures()) settings.remove(promptAnsweredKey(feature));
}

}  // namespace vlx
