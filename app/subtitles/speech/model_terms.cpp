/*
 * Decides which models need accepted terms and keeps the acceptance as one boolean setting per
 * licence value. Reading and writing both build the key with termsSettingKey, so changing its form
 * would make acceptances already stored count as missing.
 */
#include "app/subtitles/speech/model_terms.h"

#include "app/core/settings_store.h"

namespace vlx {

bool requiresTermsAcceptance(const ModelProfile& profile) {
    return profile.license == QLatin1String("gemma-terms");
}

QString termsName(const ModelProfile& profile) {
    return profile.license == QLatin1String("gemma-terms") ? QStringLiteral("Gemma Terms of Use") : profile.license;
}

QString termsSettingKey(const QString& license) {
    return QStringLiteral("ai_terms_accepted_") + license;
}

bool termsAccepted(const SettingsStore& settings, const ModelProfile& profile) {
    if (!requiresTermsAcceptance(profile)) return true;
    // A setting without a value counts as not accepted.
    return settings.getBool(termsSettingKey(profile.license)).value_or(false);
}

void acceptTerms(SettingsStore& settings, const ModelProfile& profile) {
    settings.setBool(termsSettingKey(profile.license), true);
}

}  // namespace vlx
