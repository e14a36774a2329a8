// The audio analyzer end to end with real ffmpeg on a generated clip and a
// fake speech program: a small script that records how it was called and says
// what the test wants.
#include "app/identify/content_analysis/audio_analyzer.h"

#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using test::episodeRecord;

// The fake program never opens this path; it only has to turn up unchanged among the recorded
// arguments.
const QString kModel = QStringLiteral("/models/en-us");

// A tiny clip: 160x90 picture, and one second of tone unless `withAudio` is off.
QString makeClip(const QString& folder, const QString& name, bool withAudio) {
    const QString clip = QDir(folder).filePath(name);
    // lavfi makes ffmpeg generate the picture itself, so no media file has to be supplied.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=160x90:rate=10:duration=1")};
    if (withAudio) {
        // This second input has to come before the output options: ffmpeg applies an option to the
        // next file named, so the audio codec set after it belongs to the output.
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=duration=1") << QStringLiteral("-c:a") << QStringLiteral("aac");
    }
    // The "file:" prefix makes ffmpeg take the rest as a plain path, even when the name contains a
    // colon.
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("ultrafast") << QStringLiteral("file:") + clip;
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(test::runFfmpeg(arguments)) << name.toStdString();
    return clip;
}


class AudioAnalyzerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base.isValid());
        // The three folders are kept apart so that a test can require work to be empty after a run
        // while the recordings in record remain.
        for (const char* folder : {"bin", "record", "work"})
            ASSERT_TRUE(QDir(base.path()).mkpath(QLatin1String(folder)));
    }

    QString bin() const { return base.filePath(QStringLiteral("bin")); }
    QString record(const char* name) const { return base.filePath(QStringLiteral("record/") + QLatin1String(name)); }
    QString work() const { return base.filePath(QStringLiteral("work")); }

    // A speech program that records its arguments, its WAV's folder mode and
    // the WAV itself, then runs `body` ("$4" is the WAV path).
    QString speechProgram(const QString& body) const {
        // The recording comes before the body, so it is complete even when the body sleeps or
        // exits with an error. The three paths are filled in by a single arg call, and the body is
        // appended afterwards, so percent signs in the body are left alone. Each call writes the
        // script under the same name.
        return test::writeScript(bin(), QStringLiteral("speech"),
                                 QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n"
                                                "stat -c %a \"$(dirname \"$4\")\" > '%2'\n"
                                                "cat \"$4\" > '%3'\n")
                                         .arg(record("args"), record("mode"), record("heard.wav")) +
                                     body);
    }

    // The analysis with only `refused` refused: the test's own folders lie in
    // the temporary folder, which the real rules refuse.
    ContentAnalysisResult analyze(const AnalyzerInput& in, const QString& program, QStringList refused = {},
                                  FfmpegLocator tools = FfmpegLocator(std::nullopt)) const {
        const auto result = AudioAnalyzer(AnalysisProgramCheck(std::move(refused)), std::move(tools), work())
                                .analyzeNow(in, kModel, program);
        // A failed analysis is reported here and the caller goes on with an empty result. Tests
        // that expect an error therefore call analyzeNow themselves.
        EXPECT_TRUE(result) << result.error().toStdString();
        return result.value_or(ContentAnalysisResult{});
    }

    AnalyzerInput input(const QString& clip, std::chrono::seconds limit = std::chrono::seconds(20)) const {
        AnalyzerInput in;
        in.filePath = clip;
        // The analyzer does not work out the season; this value comes back in the result.
        in.season = 2;
        in.timeLimit = limit;
        // Neither record is episode 7, so a result of 7 can only come from a spoken reference.
        in.episodes = {episodeRecord(1, "Pilot", "A stranger arrives in town."),
                       episodeRecord(2, "The King Returns", "The exiled king returns to claim the throne.")};
        return in;
    }

    QTemporaryDir base;
};

TEST_F(AudioAnalyzerRunTest, ASpokenReferenceInTheTranscriptFileGivesTheEpisodeInTheAssumedSeason) {
    // The name starts with a dash and contains a colon and a space, characters that a command line
    // or ffmpeg could take for something other than a file name.
    const QString clip = makeClip(base.path(), QStringLiteral("-clip: one.mkv"), true);
    // The text file written next to the WAV takes precedence over standard output, so "ignored"
    // must not appear in the result. The transcript also says "king returns", two of episode 2's
    // five keywords and enough for a match, yet the spoken reference wins.
    const QString program = speechProgram(QStringLiteral(
        "printf 'Previously on the show. Episode seven. The king returns.' > \"$4.txt\"\necho 'ignored'"));
    // A link planted at the name a shared working folder would have.
    const QString victim = test::writeFile(base.path(), QStringLiteral("victim/keep.txt"), "mine");
    ASSERT_TRUE(QFile::link(QFileInfo(victim).path(), QDir(work()).filePath(QStringLiteral("vlx_audio_analysis"))));

    const auto result = analyze(input(clip), program);

    EXPECT_EQ(result.season, 2);
    EXPECT_EQ(result.episode, 7);
    EXPECT_DOUBLE_EQ(result.confidence, 0.8);
    EXPECT_EQ(result.source, QStringLiteral("audio"));
    // The text keeps its capitals, although the reference is logged in lower case.
    EXPECT_EQ(result.extractedText, QStringLiteral("Previously on the show. Episode seven. The king returns."));
    const QStringList log = result.debugLog.split(QLatin1Char('\n'));
    EXPECT_EQ(log.first(), QStringLiteral("[AudioAnalyzer] Starting analysis for: ") + clip);
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{QStringLiteral("[AudioAnalyzer] Transcription: 56 chars."),
                           QStringLiteral("[AudioAnalyzer] Spoken ref: \"episode seven\" -> 7")}));

    // Called in the fixed form, on a 16 kHz mono WAV in a folder of its own.
    const QStringList arguments = QString::fromUtf8(test::readFile(record("args"))).split(QLatin1Char('\n'));
    // Six arguments, one per line, plus the empty piece after the last line break; that piece is
    // the {} in the last comparison of arguments.
    ASSERT_EQ(arguments.size(), 7);
    EXPECT_EQ(arguments.mid(0, 3), (QStringList{QStringLiteral("-m"), kModel, QStringLiteral("-f")}));
    EXPECT_EQ(QFileInfo(arguments[3]).fileName(), QStringLiteral("audio_extract.wav"));
    EXPECT_EQ(arguments.mid(4), (QStringList{QStringLiteral("--no-timestamps"), QStringLiteral("--output-txt"), {}}));
    // The script read this mode during the run, as the folder is gone by now. 700 lets only the
    // owner enter the folder that holds the extracted sound.
    EXPECT_EQ(test::readFile(record("mode")).trimmed(), QByteArray("700"));
    const QByteArray wav = test::readFile(record("heard.wav"));
    // A plain WAV header takes 44 bytes, so a larger file also holds sound. Stopping here on a
    // short file also protects the reads at offsets 22 and 24.
    ASSERT_GT(wav.size(), 44);
    EXPECT_EQ(wav.mid(0, 4), QByteArray("RIFF"));
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1);       // channels
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 16000u);  // sample rate

    // The run's folder is gone; the planted link and what it points at stay.
    EXPECT_EQ(QDir(work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QStringLiteral("vlx_audio_analysis")});
    // The link points at the folder holding this file, so cleaning up through the link would have
    // removed it.
    EXPECT_EQ(test::readFile(victim), QByteArray("mine"));
}

TEST_F(AudioAnalyzerRunTest, WhatTheSpeechProgramDoesDecidesTheResultAndTheLog) {
    const QString clip = makeClip(base.path(), QStringLiteral("clip.mkv"), true);
    // 120 times five characters is 600, over the 500 kept in the result; the rest is replaced by
    // "...". The word is not a keyword of either episode, so there is text but no match.
    const QString longText = QStringLiteral("word ").repeated(120);
    struct Case {
        QString body;
        std::chrono::seconds limit;
        std::optional<int> episode;
        double confidence;
        // The first case writes no text file, so standard output is used with its line break: 43
        // characters and the break make the logged 44. An empty text file with exit code 0 still
        // counts as no transcription. A timeout is logged twice, once by itself and once as exit
        // 1.
        QStringList logEnd;
        // Stays unset when nothing was transcribed, which differs from an empty text.
        std::optional<QString> extracted;
    };
    const Case cases[] = {
        {QStringLiteral("echo 'the exiled king returns to claim the throne'"),
         std::chrono::seconds(20),
         2,
         0.8,
         {QStringLiteral("[AudioAnalyzer] Transcription: 44 chars."),
          QStringLiteral("[AudioAnalyzer] Best keyword match: E2 score=1.000")},
         QStringLiteral("the exiled king returns to claim the throne\n")},
        {QStringLiteral(": > \"$4.txt\"\nexit 0"),
         std::chrono::seconds(20),
         std::nullopt,
         0,
         {QStringLiteral("[AudioAnalyzer] Whisper exit 0: "),
          QStringLiteral("[AudioAnalyzer] No transcription produced.")},
         std::nullopt},
        {QStringLiteral("sleep 30"),
         std::chrono::seconds(1),
         std::nullopt,
         0,
         {QStringLiteral("[AudioAnalyzer] Whisper timed out."),
          QStringLiteral("[AudioAnalyzer] Whisper exit 1: timeout"),
          QStringLiteral("[AudioAnalyzer] No transcription produced.")},
         std::nullopt},
        {QStringLiteral("echo 'no model at /models/en-us' >&2\nexit 3"),
         std::chrono::seconds(20),
         std::nullopt,
         0,
         {QStringLiteral("[AudioAnalyzer] Whisper exit 3: no model at /models/en-us"),
          QStringLiteral("[AudioAnalyzer] No transcription produced.")},
         std::nullopt},
        {QStringLiteral("printf '%s' '") + longText + QStringLiteral("'"),
         std::chrono::seconds(20),
         std::nullopt,
         0,
         {QStringLiteral("[AudioAnalyzer] Transcription: 600 chars.")},
         longText.left(500) + QStringLiteral("...")},
    };
    for (const Case& c : cases) {
        // Only the sleeping program gets a limit of one second, against its 30 seconds of sleep;
        // the others have 20 seconds to finish.
        const auto result = analyze(input(clip, c.limit), speechProgram(c.body));
        EXPECT_EQ(result.episode, c.episode) << c.body.toStdString();
        EXPECT_DOUBLE_EQ(result.confidence, c.confidence) << c.body.toStdString();
        EXPECT_EQ(result.source, QStringLiteral("audio"));
        EXPECT_EQ(result.extractedText, c.extracted) << c.body.toStdString();
        // Only the end is compared, as earlier lines name the clip and the steps before the
        // transcription.
        EXPECT_TRUE(result.debugLog.endsWith(c.logEnd.join(QLatin1Char('\n')))) << c.body.toStdString() << "\n"
                                                                                << result.debugLog.toStdString();
        // The run's own folder must be gone after a timeout or an error exit too, not only after
        // success.
        EXPECT_TRUE(QDir(work()).isEmpty()) << c.body.toStdString();
    }
}

TEST_F(AudioAnalyzerRunTest, NothingIsTranscribedWithoutAudioAnAcceptedProgramOrFfmpeg) {
    const QString withAudio = makeClip(base.path(), QStringLiteral("clip.mkv"), true);
    const QString pictureOnly = makeClip(base.path(), QStringLiteral("picture-only.mkv"), false);
    // If this program were run, its answer would give episode 3, so a missing episode below shows
    // that its words never reached the result.
    const QString program = speechProgram(QStringLiteral("echo 'episode 3'"));
    const QString writable = test::writeScript(base.path(), QStringLiteral("shared-speech"), QStringLiteral("exit 0"));
    // Adds write permission for others to whatever mode the script already has, so that this is
    // the only reason to refuse it.
    QFile::setPermissions(writable, QFile::permissions(writable) | QFile::WriteOther);
    struct Case {
        const char* what;
        QString clip;
        QString program;
        QStringList refused;
        // The last case points the locator at a folder that is never created, so no ffmpeg is
        // found there.
        FfmpegLocator tools;
        QString logEnd;
    };
    const Case cases[] = {
        {"no audio",
         pictureOnly,
         program,
         {},
         FfmpegLocator(std::nullopt),
         QStringLiteral("[AudioAnalyzer] Audio extraction failed.")},
        {"refused folder",
         withAudio,
         program,
         {bin()},
         FfmpegLocator(std::nullopt),
         QStringLiteral("\", where programs are not run from.")},
        {"relative program",
         withAudio,
         QStringLiteral("bin/speech"),
         {},
         FfmpegLocator(std::nullopt),
         QStringLiteral("its path is not absolute.")},
        {"writable program",
         withAudio,
         writable,
         {},
         FfmpegLocator(std::nullopt),
         QStringLiteral("others than its owner may change it.")},
        {"no ffmpeg",
         withAudio,
         program,
         {},
         FfmpegLocator(std::nullopt, base.filePath(QStringLiteral("no-tools"))),
         QStringLiteral("[AudioAnalyzer] ffmpeg not found.")},
    };
    for (const Case& c : cases) {
        // Each of these obstacles still yields a result, with source "audio", confidence 0 and the
        // reason at the end of the log; none of them is returned as an error.
        const ContentAnalysisResult result = analyze(input(c.clip), c.program, c.refused, c.tools);
        EXPECT_FALSE(result.episode) << c.what;
        EXPECT_EQ(result.confidence, 0) << c.what;
        EXPECT_EQ(result.source, QStringLiteral("audio")) << c.what;
        EXPECT_TRUE(result.debugLog.endsWith(c.logEnd)) << c.what << "\n" << result.debugLog.toStdString();
        // The script writes this file before anything else, so its absence proves that the program
        // never started. No case may create it, which is why it need not be deleted between turns.
        EXPECT_FALSE(QFileInfo::exists(record("args"))) << c.what << ": the speech program ran";
        EXPECT_TRUE(QDir(work()).isEmpty()) << c.what;
    }
}

TEST_F(AudioAnalyzerRunTest, AFolderThatCannotBeMadeFailsTheAnalysis) {
    const QString clip = makeClip(base.path(), QStringLiteral("clip.mkv"), true);
    // Built directly because analyze() always uses the existing work folder and expects success.
    // Here the parent folder "missing" does not exist either, so the run's own folder cannot be
    // created inside it.
    const AudioAnalyzer nowhere(AnalysisProgramCheck({}), FfmpegLocator(std::nullopt),
                                base.filePath(QStringLiteral("missing/folder")));
    const auto result = nowhere.analyzeNow(input(clip), kModel, speechProgram(QStringLiteral("echo 'episode 3'")));
    // Unlike a refused program or missing sound, this is returned as an error rather than an empty
    // result. The test stops if there is none, since error() is read next.
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().startsWith(QStringLiteral("The folder for the audio analysis could not be made")));
    // The clip, the program and ffmpeg are all usable here, so the missing folder alone keeps the
    // speech program from starting.
    EXPECT_FALSE(QFileInfo::exists(record("args")));
}

}  // namespace
}  // namespace vlx
