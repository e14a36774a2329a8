#include "app/media/transcode/surgery/track_keep_rules.h"

#include "app/core/json.h"

namespace vlx {
namespace {

Json textArray(const QStringList& texts) {
    Json array = Json::array();
    for (const QString& text : texts) array.push_back(text.toStdString());
    return array;
}

}  // namespace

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

QString defaultSubtitlePolicyName(DefaultSubtitlePolicy policy) {
    switch (policy) {
        case DefaultSubtitlePolicy::none: return QStringLiteral("none");
        case DefaultSubtitlePolicy::firstKept: return QStringLiteral("firstKept");
        case DefaultSubtitlePolicy::forcedOnly: return QStringLiteral("forcedOnly");
    }
    return QStringLiteral("none");
}

std::optional<DefaultSubtitlePolicy> defaultSubtitlePolicyFromName(const QString& name) {
    for (DefaultSubtitlePolicy policy :
         {DefaultSubtitlePolicy::none, DefaultSubtitlePolicy::firstKept, DefaultSubtitlePolicy::forcedOnly}) {
        if (defaultSubtitlePolicyName(policy) == name) return policy;
    }
    return std::nullopt;
}

Json trackKeepRulesToJson(const TrackKeepRules& rules) {
    Json object = Json::object();
    object["keepAudioLanguages"] = textArray(rules.keepAudioLanguages);
    object["keepSubtitleLanguages"] = textArray(rules.keepSubtitleLanguages);
    object["keepForcedSubs"] = rules.keepForcedSubs;
    object["dropCommentary"] = rules.dropCommentary;
    object["keepUntaggedAudio"] = rules.keepUntaggedAudio;
    object["keepUntaggedSubtitles"] = rules.keepUntaggedSubtitles;
    object["defaultSubtitle"] = defaultSubtitlePolicyName(rules.defaultSubtitle).toStdString();
    return object;
}

}  // namespace vlx
