#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

// Which kept subtitle gets the default flag. Stored by value name.
enum class DefaultSubtitlePolicy { none, firstKept, forcedOnly };

QString defaultSubtitlePolicyName(DefaultSubtitlePolicy policy);
// The policy's label in the clean-up's "Default subtitle" list ("Forced only",
// "First kept", "None"), and the list's order.
QString defaultSubtitlePolicyLabel(DefaultSubtitlePolicy value);
std::vector<DefaultSubtitlePolicy> defaultSubtitlePolicyChoices();

// The user's choices of which audio and subtitle tracks stay in a file.
// Languages are listed in order of preference: the first kept audio track
// becomes the default one.
struct TrackKeepRules {
    QStringList keepAudioLanguages;
    QStringList keepSubtitleLanguages;
    bool keepForcedSubs = false;
    bool dropCommentary = false;
    bool keepUntaggedAudio = false;
    bool keepUntaggedSubtitles = false;
    DefaultSubtitlePolicy defaultSubtitle = DefaultSubtitlePolicy::none;

    friend bool operator==(const TrackKeepRules&, const TrackKeepRules&) = default;
};

}  // namespace vlx
