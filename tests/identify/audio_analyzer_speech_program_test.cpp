// The speech program built beside the application, run for real on speech
// that espeak-ng says. It runs from a copy in a folder of the user's own, as
// an installed one would: the build tree may lie in a temporary folder, which
// the program's rules refuse to run programs from. What PocketSphinx makes of
// a synthetic voice varies, so only that it wrote a transcript is asserted,
// not which words.
#include "app/core/process_runner.h"
#include "app/identify/content_analysis/audio_analyzer.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// SetUp looks for this folder before a test body runs, so a machine without the model skips these
// tests instead of failing them.
const QString kModelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us");

// Yields the path the build passes in as VLX_SPEECH_CLI, or an empty string when that macro is not
// defined. SetUp takes the empty string as the sign to skip, so this file compiles either way.
QString speechProgramPath() {
#ifdef VLX_SPEECH_CLI
    return QStringLiteral(VLX_SPEECH_CLI);
#else
    return {};
#endif
}

// Failure comes back in the ProcessResult and not as a test failure, so the refusal cases can read
// the exit code and standard error of a run that went wrong. The 60 seconds bound a program that
// hangs.
ProcessResult run(const QString& program, const QStringList& arguments) {
    return ProcessRunner().run(ProcessRequest(program, arguments, std::chrono::seconds(60)));
}

// GoogleTest builds a new fixture for each test, so every test gets its own scratch folder and its
// own installed copy of the program, and files with the same name in two tests never meet.
class SpeechProgramTest : public ::testing::Test {
protected:
    // The skips come first, so nothing is copied when the program or the model is absent. A skip
    // or a failed ASSERT here also keeps the test body from running, which is why the bodies use
    // program without checking it.
    void SetUp() override {
        if (speechProgramPath().isEmpty()) GTEST_SKIP() << "vlx-speech-cli is not built (no PocketSphinx)";
        if (!QFileInfo(kModelFolder).isDir()) GTEST_SKIP() << "the pocketsphinx-en-us model is not installed";
        ASSERT_TRUE(base.isValid());
        ASSERT_TRUE(installed.isValid()) << installed.error().toStdString();
        program = installed.copyProgram(speechProgramPath());
        ASSERT_FALSE(program.isEmpty());
    }

    // A clip whose audio says the line, and that audio as 16 kHz mono WAV.
    QString makeSpokenClip() {
        // This file stays in base at the rate espeak-ng writes. The tests that need audio the
        // speech program accepts take it out of the clip again with extractAnalysisAudio.
        const QString voice = base.filePath(QStringLiteral("voice.wav"));
        const QString clip = base.filePath(QStringLiteral("spoken.mkv"));
        const ProcessResult said = run(
            QStringLiteral("/usr/bin/espeak-ng"),
            {QStringLiteral("-w"), voice, QStringLiteral("Previously on the show. Episode seven. The king returns.")});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // yields a QString. After a failure the path still comes back, and the caller's own check
        // stops the test.
        EXPECT_TRUE(said.succeeded()) << said.standardError.toStdString();
        // The picture lasts 4 s and -shortest ends the clip with the shorter stream, so speech
        // past the fourth second is cut off. The tests therefore cannot count on the last words
        // being there.
        EXPECT_TRUE(test::runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("testsrc2=size=160x90:rate=10:duration=4"), QStringLiteral("-i"),
                                     voice, QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                     QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-c:a"),
                                     QStringLiteral("aac"), QStringLiteral("-shortest"), clip}));
        return clip;
    }

    // Holds the clips, WAV files and text files of one test and is deleted with the fixture. The
    // program lives in installed instead, so base can serve as a library root without the program
    // lying inside it.
    QTemporaryDir base;
    test::HomeFolder installed;
    QString program;
};

TEST_F(SpeechProgramTest, ItTranscribesTheExtractedAudioIntoTheTextFileAndStandardOutput) {
    const QString clip = makeSpokenClip();
    const QString wav = base.filePath(QStringLiteral("audio_extract.wav"));
    AudioAnalysisLog log;
    // The speech program takes only 16 kHz mono 16-bit PCM, so the clip's AAC sound has to pass
    // through this step first. ASSERT stops here with the analysis log, since the program would
    // have no input to read.
    ASSERT_TRUE(extractAnalysisAudio(ProcessRunner(), QStringLiteral("/usr/bin/ffmpeg"), clip, wav, log))
        << log.text().toStdString();

    const ProcessResult heard = run(program, {QStringLiteral("-m"), kModelFolder, QStringLiteral("-f"), wav,
                                              QStringLiteral("--no-timestamps"), QStringLiteral("--output-txt")});

    ASSERT_TRUE(heard.succeeded()) << heard.standardError.toStdString();
    // The text file's name is the whole WAV name with .txt added, so audio_extract.wav gives
    // audio_extract.wav.txt and not audio_extract.txt.
    const QByteArray written = test::readFile(wav + QStringLiteral(".txt"));
    EXPECT_FALSE(written.trimmed().isEmpty());
    // Compared byte for byte, without trimming: a reader of standard output and a reader of the
    // file must get the same transcript, line ends included.
    EXPECT_EQ(heard.standardOutput, written);
}

// Goes through AudioAnalyzer instead of calling the program directly, so extraction, the program
// check and the reading of the transcript are tested together.
TEST_F(SpeechProgramTest, TheSystemRulesAcceptItAndTheAnalyzerGetsATranscript) {
    const QString clip = makeSpokenClip();
    AnalyzerInput input;
    input.filePath = clip;
    // The list is there because the analyzer compares speech with episodes. No match is asserted,
    // since that would rest on which words were recognised.
    input.episodes = {seasonEpisodeRecordOf(Json{{"episode_number", 1}, {"name", "Pilot"}})};
    input.timeLimit = std::chrono::seconds(60);
    // The real rules: the program in a folder of the user's own passes them.
    const AudioAnalyzer analyzer(AnalysisProgramCheck::forLibraryRoots({base.path()}));

    // The model comes before the program in this call. Both are strings, so the compiler would not
    // notice a swap.
    const auto result = analyzer.analyzeNow(input, kModelFolder, program);

    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_TRUE(result->debugLog.contains(QStringLiteral("[AudioAnalyzer] Transcription: ")))
        << result->debugLog.toStdString();
    // The pointer test comes first because extractedText may hold nothing, and reading through it
    // would then be undefined.
    EXPECT_TRUE(result->extractedText && !result->extractedText->trimmed().isEmpty());
}

TEST_F(SpeechProgramTest, SilenceIsNoTranscript) {
    const QString clip = base.filePath(QStringLiteral("silent.mkv"));
    // anullsrc has no end of its own, so -t 2 is what makes ffmpeg finish. The clip does have an
    // audio stream, which keeps this case apart from a file with no sound at all.
    ASSERT_TRUE(test::runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=size=160x90:rate=10:duration=2"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("anullsrc=r=16000:cl=mono"), QStringLiteral("-t"), QStringLiteral("2"),
                                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"), clip}));
    AnalyzerInput input;
    input.filePath = clip;
    const AudioAnalyzer analyzer(AnalysisProgramCheck::forLibraryRoots({}));

    const auto result = analyzer.analyzeNow(input, kModelFolder, program);

    // Silence is a successful analysis with no episode, not an error. The program ran and exited
    // with 0, it just printed nothing.
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_FALSE(result->episode);
    // endsWith pins the last two log lines exactly: the empty space after "exit 0: " is the empty
    // transcript, and nothing may be logged after the verdict.
    EXPECT_TRUE(result->debugLog.endsWith(
        QStringLiteral("[AudioAnalyzer] Whisper exit 0: \n[AudioAnalyzer] No transcription produced.")))
        << result->debugLog.toStdString();
}

TEST_F(SpeechProgramTest, UnusableModelsAndInputsAreRefusedWithAReasonAndItsExitCode) {
    // A proper WAV file with the wrong rate. It serves the model cases as an input that exists,
    // and is itself the fault in the case that expects the 22050 Hz message.
    const QString wav = base.filePath(QStringLiteral("voice.wav"));  // espeak-ng's 22,050 Hz
    ASSERT_TRUE(
        run(QStringLiteral("/usr/bin/espeak-ng"), {QStringLiteral("-w"), wav, QStringLiteral("Hello")}).succeeded());
    const QString ggml = test::writeFile(base.path(), QStringLiteral("ggml-base.en.bin"), "lmgg\x01\x00\x00\x00");
    const QString other = test::writeFile(base.path(), QStringLiteral("model.txt"), "not a model");
    const QString emptyFolder = base.filePath(QStringLiteral("empty-model"));
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    // Begins with RIFX where a common WAV file begins with RIFF, while the WAVE mark further on is
    // right. A check that looked only for WAVE would let it pass.
    const QString notWav = test::writeFile(base.path(), QStringLiteral("fake.wav"), "RIFX0000WAVEfmt ");

    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // Exit code 2 stands for a bad command line or model, 1 for audio that cannot be used. The
    // cases that expect 1 name the real model, so the model cannot be what is refused.
    const Case cases[] = {
        {{QStringLiteral("-m"), ggml, QStringLiteral("-f"), wav}, 2, "is a whisper (ggml) model file"},
        {{QStringLiteral("-m"), other, QStringLiteral("-f"), wav}, 2, "is not a PocketSphinx model folder"},
        {{QStringLiteral("-m"), emptyFolder, QStringLiteral("-f"), wav}, 2, "holds no PocketSphinx acoustic model"},
        {{QStringLiteral("-m"), base.filePath(QStringLiteral("gone")), QStringLiteral("-f"), wav}, 2, "does not exist"},
        {{QStringLiteral("-f"), wav}, 2, "no model folder given (-m)"},
        {{QStringLiteral("-m"), kModelFolder, QStringLiteral("-f"), wav, QStringLiteral("--translate")},
         2,
         "unknown or incomplete argument \"--translate\""},
        {{QStringLiteral("-m"), kModelFolder, QStringLiteral("-f"), wav},
         1,
         "must hold 16 kHz mono 16-bit PCM; it holds 22050 Hz, 1 channel(s), 16-bit"},
        {{QStringLiteral("-m"), kModelFolder, QStringLiteral("-f"), notWav}, 1, "is not a WAV file"},
    };
    // The checks in the loop are EXPECTs, so one wrong message does not hide the cases after it.
    // The program's own words are printed to show which case failed.
    for (const Case& c : cases) {
        const ProcessResult refused = run(program, c.arguments);
        const std::string said = refused.standardError.toStdString();
        EXPECT_EQ(refused.exitCode, c.exitCode) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // Standard output is where a transcript is read from, so a refusal must leave it empty and
        // put its reason on standard error.
        EXPECT_TRUE(refused.standardOutput.isEmpty()) << said;
    }
}

TEST_F(SpeechProgramTest, ALinkPlantedAtTheTextFileNameIsNotWrittenThrough) {
    const QString clip = makeSpokenClip();
    const QString wav = base.filePath(QStringLiteral("audio_extract.wav"));
    AudioAnalysisLog log;
    ASSERT_TRUE(extractAnalysisAudio(ProcessRunner(), QStringLiteral("/usr/bin/ffmpeg"), clip, wav, log));
    const QString victim = test::writeFile(base.path(), QStringLiteral("victim.txt"), "mine");
    // The link sits at the exact name the program derives from the WAV path, and it points to an
    // existing file. A plain open for writing would follow it and replace the content of
    // victim.txt.
    ASSERT_TRUE(QFile::link(victim, wav + QStringLiteral(".txt")));

    const ProcessResult heard =
        run(program, {QStringLiteral("-m"), kModelFolder, QStringLiteral("-f"), wav, QStringLiteral("--output-txt")});

    // Exit code 1 and a message, so the caller learns that the text file was not written even
    // though the audio itself was usable.
    EXPECT_EQ(heard.exitCode, 1);
    EXPECT_NE(heard.standardError.indexOf("cannot write"), -1) << heard.standardError.toStdString();
    // This check carries the test: an error reported after the target had been emptied would still
    // pass the two checks above.
    EXPECT_EQ(test::readFile(victim), QByteArray("mine"));
}

}  // namespace
}  // namespace vlx
