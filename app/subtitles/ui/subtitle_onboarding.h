#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

class QPushButton;

namespace vlx {

class SettingsStore;

// What the app does with the subtitles a user already has: the text the
// onboarding dialog shows under "A subtitle you already have".
class SubtitleSourceDescription : public QLabel {
    Q_OBJECT
public:
    explicit SubtitleSourceDescription(QWidget* parent = nullptr);

    static QString wording();
};

// "How VLX gets you a subtitle": the two ways to a subtitle, each on its own
// card, and the answer: "Generate from the audio" (true), "Not now" (false),
// none when closed any other way.
class SubtitleOnboardingDialog : public QDialog {
    Q_OBJECT
public:
    explicit SubtitleOnboardingDialog(QWidget* parent = nullptr);

    std::optional<bool> answer() const { return answer_; }
    QPushButton* notNowButton() const { return notNow_; }
    QPushButton* generateButton() const { return generate_; }

private:
    std::optional<bool> answer_;
    QPushButton* notNow_ = nullptr;
    QPushButton* generate_ = nullptr;
};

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
