// The onboarding gate before the first subtitle generation, over a real
// settings file.
#include "app/subtitles/ui/subtitle_onboarding.h"
#include "app/core/settings_store.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Three gate calls share one settings file, so each call sees what the one before it stored: first
// a dismissal, then a refusal, then the answer already on record.
TEST(SubtitleOnboardingGateTest, AnAnswerIsAskedOnceAndADismissalAsksAgain) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    QWidget screen;
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    int asked = 0;
    // Starts empty, which stands for a closed dialog. The callback captures it by reference, so
    // assigning it later changes what the next ask returns.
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
    // A refusal is recorded as seen too: the flag says that the user answered, not what the answer
    // was.
    EXPECT_EQ(settings.getBool(u"subtitle_onboarding_seen"_s), true);
    EXPECT_TRUE(subtitleOnboardingGate(&screen, &settings, ask));  // straight through now
    // Three calls but two asks: the dismissal and the "Not now". The third call found the flag and
    // returned true without asking.
    EXPECT_EQ(asked, 2);
}

TEST(SubtitleOnboardingDialogTest, TellsBothWaysAndAnswersOnlyByItsButtons) {
    SubtitleOnboardingDialog dialog;
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"A subtitle you already have"_s));
    EXPECT_TRUE(texts.contains(u"Generate from the audio"_s));
    // Where the subtitle ends up, whichever way it came.
    EXPECT_TRUE(
        texts.contains(u"Either way the subtitle sits next to the video, and you can edit the wording or "
                       u"nudge the timing afterwards in Subtitles. Nothing overwrites a subtitle you already "
                       u"have without asking."_s));
    const auto* source = dialog.findChild<SubtitleSourceDescription*>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->text(),
              u"VLX reads the subtitle files sitting beside your videos and the tracks inside them. It keeps a sidecar "
              u"with its video when the video is renamed or moved, pulls timing back into line when it drifts, and "
              u"lets you edit the wording."_s);

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Escape must leave the answer empty rather than false, since the gate asks again only after
    // an empty one.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.answer().has_value());

    SubtitleOnboardingDialog notNow;
    notNow.show();
    QTest::mouseClick(notNow.notNowButton(), Qt::LeftButton);
    // An empty optional does not equal false, so this also tells "Not now" apart from a dismissal.
    EXPECT_EQ(notNow.answer(), false);
    SubtitleOnboardingDialog generate;
    generate.show();
    QTest::mouseClick(generate.generateButton(), Qt::LeftButton);
    EXPECT_EQ(generate.answer(), true);
    EXPECT_FALSE(generate.isVisible());
}

TEST(SubtitleOnboardingGateTest, AScreenNoLongerShownIsNotAsked) {
    QWidget hidden;
    int asked = 0;
    // The callback would answer true, so a false result with no calls counted shows that the
    // hidden screen alone decided.
    EXPECT_FALSE(subtitleOnboardingGate(&hidden, nullptr, [&](QWidget*) {
        ++asked;
        return std::optional<bool>(true);
    }));
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace vlx
