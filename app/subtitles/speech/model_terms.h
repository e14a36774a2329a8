#pragma once

#include "app/subtitles/speech/model_catalog.h"

#include <QString>

namespace vlx {

class SettingsStore;

// Models under their author's own terms ("gemma-terms") are downloaded only
// after the user accepted those terms once; the acceptance covers every model
// under the same terms.
bool requiresTermsAcceptance(const ModelProfile& profile);
// "Gemma Terms of Use", else the licence value itself.
QString termsName(const ModelProfile& profile);
// "ai_terms_accepted_<licence>".
QString termsSettingKey(const QString& license);
bool termsAccepted(const SettingsStore& settings, const ModelProfile& profile);
void acceptTerms(SettingsStore& settings, const ModelProfile& profile);

}  // namespace vlx
