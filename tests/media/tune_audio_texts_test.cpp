// What the Tune audio dialog says and where its preview window goes.
#include "app/media/audio/tune_audio_texts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vlx;

// The rest of the mix at -20 dB with the voice band `speechMinusRest` dB off it.
AudioBalanceReportDocument tuneReport(double speechMinusRest, std::optional<qint64> offset) {
    AudioBalanceReportDocument report;
    report.integratedLufs = -23.04;
    report.loudnessRange = 14.24;
    report.truePeakDb = -1.0;
    report.speechBandVolumeDb = -20 + speechMinusRest;
    // Levels in dB add as powers, and -20 dB is the 10^-2 here. With speech at the same level the
    // sum is 0.02, about -17 dB, so the rest of the mix has to be worked out from the overall and
    // speech values.
    report.overallVolumeDb = 10 * std::log10(std::pow(10.0, -2.0) + std::pow(10.0, report.speechBandVolumeDb / 10));
    report.sampleOffsetSeconds = offset;
    return report;
}

TEST(TuneAudioTexts, TheWindowStaysInsideTheFile) {
    // The window is 30 s long, so in a 100 s file it can start no later than 70. A file shorter
    // than the window starts at 0, and an unknown length sets no upper bound.
    EXPECT_EQ(clampPreviewWindowStart(120, 100), 70);
    EXPECT_EQ(clampPreviewWindowStart(60, 20), 0);
    EXPECT_EQ(clampPreviewWindowStart(-60, 100), 0);
    EXPECT_EQ(clampPreviewWindowStart(500, std::nullopt), 500);
    EXPECT_EQ(tuneClockText(70) + QStringLiteral(" – ") + tuneClockText(100), QStringLiteral("01:10 – 01:40"));
    EXPECT_EQ(tuneClockText(95), QStringLiteral("01:35"));
    EXPECT_EQ(tuneClockText(3725), QStringLiteral("1:02:05"));
    EXPECT_EQ(tuneClockText(-5), QStringLiteral("00:00"));
}

TEST(TuneAudioTexts, TheMeasurementLineAndTheSliderValues) {
    EXPECT_EQ(tuneMeasurementLine(tuneReport(-9.54, 120)),
              QStringLiteral("Measured: dialogue sits 9.5 dB under the rest of the mix · overall loudness -23.0 LUFS · "
                             "it swings 14.2 dB across the part that was measured · peaks at -1.0 dB."));
    // A difference of 0.04 dB vanishes at one decimal, so the line says level instead of 0.0 dB.
    EXPECT_TRUE(tuneMeasurementLine(tuneReport(0.04, 0))
                    .startsWith(QStringLiteral("Measured: dialogue sits level with the rest of the mix · ")));
    EXPECT_TRUE(tuneMeasurementLine(std::nullopt).startsWith(QStringLiteral("VLX has no readable measurement")));
    EXPECT_EQ(tuneGainText(2.5), QStringLiteral("+2.5 dB"));
    EXPECT_EQ(tuneGainText(0), QStringLiteral("0 dB"));
    // The slider text uses the typographic minus sign, unlike the plain hyphen in the measurement
    // line.
    EXPECT_EQ(tuneGainText(-3), QStringLiteral("−3 dB"));
    // Values snap to the nearest half: 4.26 is 8.52 halves, which rounds to 9 and gives 4.5.
    EXPECT_EQ(tuneGainText(4.26), QStringLiteral("+4.5 dB"));
    EXPECT_EQ(roundToHalfDecibel(-1.74), -1.5);
}

TEST(TuneAudioTexts, ANoisyBitIsTheMeasuredStretchElseTheMiddleElseTheStart) {
    // The measured offset of 120 lies past the end of a 100 s file and is pulled back to 70.
    const NoisyBitChoice measured = pickNoisyBit(tuneReport(-9, 120), 100);
    EXPECT_EQ(measured.startSeconds, 70);
    EXPECT_TRUE(measured.note.startsWith(QStringLiteral("Jumped to 01:10, the stretch the measurement came from.")));
    const NoisyBitChoice middle = pickNoisyBit(tuneReport(-9, std::nullopt), 301);
    // Half of 301 is 150.5, rounded up to 151.
    EXPECT_EQ(middle.startSeconds, 151);
    EXPECT_TRUE(middle.note.contains(QStringLiteral("Jumped to the middle of the file")));
    EXPECT_EQ(pickNoisyBit(std::nullopt, std::nullopt).startSeconds, 0);
    EXPECT_TRUE(pickNoisyBit(std::nullopt, std::nullopt).note.endsWith(QStringLiteral("Starting at the beginning.")));
    // The start position is part of the key, while settings spelled out with the default values
    // share the key of untouched ones.
    EXPECT_NE(tuneRecipeKey(SpeechBoostSettings{}, 0), tuneRecipeKey(SpeechBoostSettings{}, 60));
    EXPECT_EQ(tuneRecipeKey(SpeechBoostSettings::tuned(2.5, 0.0, AudioEvenOut::medium, -19), 0),
              tuneRecipeKey(SpeechBoostSettings{}, 0));
}

}  // namespace
