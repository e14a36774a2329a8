// The onboarding gate before the first subtitle generation, over a real
// settings file.
#include "app/core/settings_store.h"
#include "app/subtitles/ui/subtitle_onboarding.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(SubtitleOnboardingGateTest, AnAnswerIsAskedOnceAndADismissalAsksAgain) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    QWidget screen;
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    int asked = 0;
    std::optional<bool> answer;
    const auto ask = [&](QWidget*) {
        ++asked;
        return answer;
    };
    // Closed with Escape: no answer, asked again next time.
    EXPECT_FALSE(subtitleOnboardingGate(&screen, &settings, ask));
    EXPECT_FALSE(settings.getBool(u"subtitle_onboarding_seen"_s).has_value());
    answer = false;  // "Not now"
    EXPECT_FALSE(subtitleOnboardingGate(&screen, &settings, ask));
    EXPECT_EQ(settings.getBool(u"subtitle_onboarding_seen"_s), true);
    EXPECT_TRUE(subtitleOnboardingGate(&screen, &settings, ask));  // straight through now
    EXPECT_EQ(asked, 2);
}

TEST(SubtitleOnboardingGateTest, AScreenNoLongerShownIsNotAsked) {
    QWidget hidden;
    int asked = 0;
    EXPECT_FALSE(subtitleOnboardingGate(&hidden, nullptr, [&](QWidget*) {
        ++asked;
        return std::optional<bool>(true);
    }));
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace vlx
