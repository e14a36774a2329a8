// The Speech Boost recipe: its filter graph, the job kind text a queued fix
// carries, and reading such a text back whatever it holds.
#include "app/media/audio/speech_boost.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// The text is compared exactly because order matters: each ffmpeg filter works on the output of
// the one before, so loudnorm sets the final level after the gains.
TEST(SpeechBoostRecipe, TheDefaultGraphHasSixFiltersInOrder) {
    EXPECT_EQ(speechBoostFilterChain(SpeechBoostSettings{}),
              QStringLiteral("highpass=f=80, "
                             "compand=attacks=0.05:decays=0.4:points=-90/-90|-60/-30|-30/-15|0/-6|20/-6, "
                             "dynaudnorm=p=0.95:m=10:s=12, equalizer=f=2500:t=q:w=1.4:g=2.5, "
                             "equalizer=f=300:t=q:w=1.4:g=-1, loudnorm=I=-19:TP=-2:LRA=11"));
    // Even out off drops compand and dynaudnorm, while a rest of -3 adds the bass and treble
    // shelves. The -1 dB cut at 300 Hz stays in both graphs.
    const auto rest = SpeechBoostSettings::tuned(4.0, -3.0, AudioEvenOut::off, -16);
    EXPECT_EQ(speechBoostFilterArgs(rest),
              (QStringList{QStringLiteral("-af"),
                           QStringLiteral("highpass=f=80, bass=g=-3:f=200, treble=g=-3:f=6000, "
                                          "equalizer=f=2500:t=q:w=1.4:g=4, equalizer=f=300:t=q:w=1.4:g=-1, "
                                          "loudnorm=I=-16:TP=-2:LRA=11")}));
}

TEST(SpeechBoostRecipe, KindTextAndLabelNameTheTunedValues) {
    // Spelling out the default values must give the same short kind and label as an untouched
    // recipe.
    const SpeechBoostSettings defaults = SpeechBoostSettings::tuned(2.5, 0.0, AudioEvenOut::medium, -19);
    EXPECT_EQ(speechBoostJobKind(defaults), QStringLiteral("speech_boost"));
    EXPECT_EQ(speechBoostLabel(defaults), QStringLiteral("Speech Boost"));
    const auto tuned = SpeechBoostSettings::tuned(4.0, -3.0, AudioEvenOut::strong, -16);
    EXPECT_EQ(speechBoostJobKind(tuned), QStringLiteral("speech_boost?d=4&o=-3&e=strong&l=-16"));
    EXPECT_EQ(speechBoostLabel(tuned),
              QStringLiteral("Audio tune — dialogue +4 dB, rest -3 dB, even out strong, -16 LUFS"));
    // A queued job keeps its recipe only as this text, so writing and reading must be exact
    // inverses.
    EXPECT_EQ(parseSpeechBoostSettings(speechBoostJobKind(tuned)), tuned);
    // A rest of 0 is left out of the label.
    EXPECT_EQ(speechBoostLabel(SpeechBoostSettings::tuned(-1.5, 0.0, AudioEvenOut::light, -19)),
              QStringLiteral("Audio tune — dialogue -1.5 dB, even out light, -19 LUFS"));
}

TEST(SpeechBoostRecipe, AnyKindTextReadsAsARecipe) {
    struct Case {
        const char* text;
        SpeechBoostSettings expected;
    };
    // Out-of-range gains are clamped, so d=20 becomes 12 and o=5 becomes 0. The loudness -20 and
    // the word loud fall to -19 and medium. With d given twice the last one, 3, wins, and pieces
    // lacking a key or a value are skipped. An unreadable d=x counts as not given.
    const Case cases[] = {
        {"speech_boost", {}},
        {"speech_boost?", {}},
        {"speech_boost?d=20&o=5&l=-20&e=loud", SpeechBoostSettings::tuned(12.0, 0.0, AudioEvenOut::medium, -19)},
        {"speech_boost?d=1&d=3&=7&junk", SpeechBoostSettings::tuned(3.0, std::nullopt, std::nullopt, std::nullopt)},
        {"speech_boost?d=x&o=-20&e=off&l=-23", SpeechBoostSettings::tuned(std::nullopt, -12.0, AudioEvenOut::off, -23)},
    };
    // Printing the text names the failing row, since all rows share this one line.
    for (const Case& c : cases) EXPECT_EQ(parseSpeechBoostSettings(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(parseSpeechBoostSettings(std::nullopt), SpeechBoostSettings{});
}

TEST(SpeechBoostRecipe, OnlySpeechBoostKindsAreAudioFixes) {
    EXPECT_EQ(parseAudioFixKind(QStringLiteral("speech_boost")), AudioFixKind::speechBoost);
    EXPECT_EQ(parseAudioFixKind(QStringLiteral("speech_boost?anything")), AudioFixKind::speechBoost);
    // The name must end there or be followed by "?"; a shared prefix is not enough.
    EXPECT_FALSE(parseAudioFixKind(QStringLiteral("speech_boostx")));
    EXPECT_FALSE(parseAudioFixKind(QStringLiteral("speech-boost")));
    EXPECT_FALSE(parseAudioFixKind(std::nullopt));
}

}  // namespace
