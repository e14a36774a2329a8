/*
 * Gives each default-subtitle policy a label to show and a separate name to store, and fixes the
 * order in which the policies are offered.
 */
#include "app/media/transcode/surgery/track_keep_rules.h"

namespace vlx {

QString defaultSubtitlePolicyLabel(DefaultSubtitlePolicy value) {
    switch (value) {
        case DefaultSubtitlePolicy::none:
            return QStringLiteral("None");
        case DefaultSubtitlePolicy::firstKept:
            return QStringLiteral("First kept");
        case DefaultSubtitlePolicy::forcedOnly:
            return QStringLiteral("Forced only");
    }
    return {};
}

std::vector<DefaultSubtitlePolicy> defaultSubtitlePolicyChoices() {
    return {DefaultSubtitlePolicy::forcedOnly, DefaultSubtitlePolicy::firstKept, DefaultSubtitlePolicy::none};
}

// Saved choices carry these spellings, so changing one breaks the match with values already
// stored, while a label can be reworded freely.
QString defaultSubtitlePolicyName(DefaultSubtitlePolicy policy) {
    switch (policy) {
        case DefaultSubtitlePolicy::none: return QStringLiteral("none");
        case DefaultSubtitlePolicy::firstKept: return QStringLiteral("firstKept");
        case DefaultSubtitlePolicy::forcedOnly: return QStringLiteral("forcedOnly");
    }
    // Only a value outside the enum gets here.
    return QStringLiteral("none");
}

}  // namespace vlx
