#pragma once

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

class SettingsStore;

// The one-time explanation before the first subtitle generation: "Generate
// from the audio" (true) or "Not now" (false); closed any other way, none.
std::optional<bool> askSubtitleOnboarding(QWidget* parent);

// Whether generation may go ahead from the screen `context`: at once once the
// user has answered the explanation ("subtitle_onboarding_seen"); otherwise
// the explanation is shown while the screen is, and an answer is remembered
// so it is not asked again. Settings that cannot be read count as not seen
// and a failed write is ignored: the gate never blocks on them. `ask`
// replaces the dialog in tests.
bool subtitleOnboardingGate(QWidget* context, SettingsStore* settings,
                            const std::function<std::optional<bool>(QWidget*)>& ask = askSubtitleOnboarding);

}  // namespace vlx
