#include "app/media/transcode/surgery/track_keep_rules.h"

namespace vlx {

QString defaultSubtitlePolicyName(DefaultSubtitlePolicy policy) {
    switch (policy) {
        case DefaultSubtitlePolicy::none: return QStringLiteral("none");
        case DefaultSubtitlePolicy::firstKept: return QStringLiteral("firstKept");
        case DefaultSubtitlePolicy::forcedOnly: return QStringLiteral("forcedOnly");
    }
    return QStringLiteral("none");
}

}  // namespace vlx
