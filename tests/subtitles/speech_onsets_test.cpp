#include "app/subtitles/sync/speech_onsets.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/subtitles/spoken_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace vlx;
using namespace std::chrono_literals;

namespace {

// A stand-in ffmpeg that prints `bursts` speech bursts as level lines over a
// silent ("-inf") floor, and the given silences (start and end lines) when
// asked for a silence pass of that threshold. It notes its filters in "filters.txt".
QString fakeFfmpeg(const QString& folder, int bursts, int strictEnds, int permissiveEnds, bool hang = false) {
    QString body = QStringLiteral("f=; while [ $# -gt 0 ]; do [ \"$1\" = -af ] && f=$2; shift; done\n");
    body += QStringLiteral("printf '%s\\n' \"$f\" >> '%1/filters.txt'\n").arg(folder);
    body += QStringLiteral("echo 'Duration: 00:01:40.00, start: 0' >&2\n");
    body += QStringLiteral("case \"$f\" in\n*astats*)\n");
    body += QStringLiteral("  i=0; while [ $i -lt 1000 ]; do\n"
                           "    echo \"frame:$i pts:$i pts_time:$((i / 10)).$((i % 10))\" >&2\n"
                           "    if [ $((i % 40)) -eq 5 ] && [ $((i / 40)) -lt %1 ]; then l=-30.5; else l=-inf; fi\n"
                           "    echo \"lavfi.astats.Overall.RMS_level=$l\" >&2\n"
                           "    i=$((i + 1))\n  done\n")
                .arg(bursts);
    if (hang) body += QStringLiteral("  exec sleep 30\n");
    body += QStringLiteral("  ;;\n*n=-35.0dB:d=0.4*)\n");
    for (int i = 0; i < strictEnds; ++i) {
        body += QStringLiteral("  echo 'silence_start: %1' >&2\n").arg(i * 5);
        body += QStringLiteral("  echo 'silence_end: %1.5 | silence_duration: 0.5' >&2\n").arg(i * 5);
    }
    body += QStringLiteral("  ;;\n*n=-25.0dB:d=0.2*)\n");
    for (int i = 0; i < permissiveEnds; ++i) {
        body += QStringLiteral("  echo 'silence_start: %1' >&2\n").arg(i * 7);
        body += QStringLiteral("  echo 'silence_end: %1.25' >&2\n").arg(i * 7);
    }
    body += QStringLiteral("  ;;\nesac\n");
    return test::writeScript(folder, QStringLiteral("ffmpeg"), body);
}

double nearestTo(const std::vector<double>& sorted, double t) {
    double best = 1e9;
    for (double v : sorted) best = std::min(best, std::abs(v - t));
    return best;
}

}  // namespace

TEST(SpeechOnsets, EnvelopeOnsetsRiseAboveTheFloorAndKeepTheirSpacing) {
    std::vector<EnvelopeSample> samples;
    for (int i = 0; i < 20; ++i) samples.push_back({i * 0.1, -60});
    // An onset at 2.0; a second rise 0.2 s later is too close and dropped but
    // still disarms, so the one at 2.3 (not re-armed) is no onset either;
    // after falling back the rise at 2.5 is.
    const std::vector<EnvelopeSample> tail{{2.0, -50}, {2.1, -58}, {2.2, -50}, {2.3, -50},
                                           {2.4, -58}, {2.5, -50}, {2.6, -50}};
    samples.insert(samples.end(), tail.begin(), tail.end());
    std::reverse(samples.begin(), samples.end());  // any order is sorted first
    EXPECT_EQ(onsetsFromEnergyEnvelope(samples), (std::vector<double>{2.0, 2.5}));
    EXPECT_TRUE(onsetsFromEnergyEnvelope({{0, -10}, {0.1, 0}}).empty());
}

TEST(SpeechOnsets, FewerThanTwentyEnergyOnsetsFallBackToTheSilencePasses) {
    struct Case {
        const char* name;
        int bursts, strictEnds, permissiveEnds;
        std::size_t onsets;
        const char* logged;
        bool permissive;
    };
    const std::vector<Case> cases{
        {"twenty energy onsets are used", 20, 4, 4, 20, "Using energy-VAD onsets (20).", false},
        {"nineteen fall back; a short strict pass is kept", 19, 3, 4, 3, "strict pass: 3 speech onsets (threshold -35.0dB / 0.4 s).", false},
        {"an empty strict pass tries the permissive one", 19, 0, 2, 2, "retrying with permissive thresholds", true},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString ffmpeg = fakeFfmpeg(folder.path(), c.bursts, c.strictEnds, c.permissiveEnds);
        QString log;
        std::vector<double> progress;
        const std::vector<double> onsets = detectSpeechOnsets(QStringLiteral("/nowhere/video.mkv"), ffmpeg, 20s, log,
                                                              [&](double f) { progress.push_back(f); });
        EXPECT_EQ(onsets.size(), c.onsets) << c.name << "\n" << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.name << "\n" << log.toStdString();
        QFile filters(folder.filePath(QStringLiteral("filters.txt")));
        ASSERT_TRUE(filters.open(QIODevice::ReadOnly));
        const QString used = QString::fromUtf8(filters.readAll());
        EXPECT_EQ(used.contains(QStringLiteral("silencedetect=n=-25.0dB:d=0.2")), c.permissive) << c.name;
        // Every pass reports fractions and ends on exactly 1.0.
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 1.0);
        EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](double f) { return f >= 0 && f <= 1; }));
    }
    // Bursts every 4 s from 0.5 s over "-inf" (-91 dB) silence.
    QTemporaryDir folder;
    QString log;
    const auto onsets = detectSpeechOnsets(QStringLiteral("/v.mkv"), fakeFfmpeg(folder.path(), 25, 0, 0), 20s, log);
    ASSERT_EQ(onsets.size(), 25u);
    EXPECT_DOUBLE_EQ(onsets[0], 0.5);
    EXPECT_DOUBLE_EQ(onsets[1], 4.5);
}

TEST(SpeechOnsets, APassStoppedAtItsLimitKeepsWhatItRead) {
    QTemporaryDir folder;
    const QString ffmpeg = fakeFfmpeg(folder.path(), 25, 0, 0, true);
    QString log;
    const auto started = std::chrono::steady_clock::now();
    const std::vector<double> onsets = detectSpeechOnsets(QStringLiteral("/v.mkv"), ffmpeg, 1500ms, log);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    EXPECT_TRUE(log.contains(QStringLiteral("[AudioSync] energy-VAD decode timed out."))) << log.toStdString();
    EXPECT_EQ(onsets.size(), 25u);
}

TEST(SpeechOnsets, RealSpeechGivesOnsetsWhereTheLinesStart) {
    QTemporaryDir folder;
    for (const test::SpeechBed bed : {test::SpeechBed::tone, test::SpeechBed::noise}) {
        const auto media = test::makeSpokenMedia(folder.path(), QStringLiteral("spoken"), 120, bed, 7);
        ASSERT_TRUE(media.has_value());
        const MeasuredOnsets measured = detectSpeechOnsetsInWorker(media->path, QStringLiteral("/usr/bin/ffmpeg"), 60s).result();
        EXPECT_TRUE(measured.log.contains(QStringLiteral("Using energy-VAD onsets"))) << measured.log.toStdString();
        const auto hit = std::count_if(media->lines.begin(), media->lines.end(), [&](const test::SpokenLine& line) {
            return nearestTo(measured.onsets, line.start) <= 0.2;
        });
        EXPECT_GE(hit, static_cast<long>(media->lines.size() * 8 / 10)) << media->lines.size();
    }
    // Without an audio stream nothing is heard and nothing fails.
    const QString silent = folder.filePath(QStringLiteral("picture.mkv"));
    ASSERT_TRUE(test::makeClipWithCaption(silent, QStringLiteral("x"), 2));
    QString log;
    EXPECT_TRUE(detectSpeechOnsets(silent, QStringLiteral("/usr/bin/ffmpeg"), 60s, log).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("only 0 envelope samples parsed"))) << log.toStdString();

    // Sound that is silent to its end: the end of the stream is no onset.
    const QString quiet = folder.filePath(QStringLiteral("quiet.mkv"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("anullsrc=r=16000:cl=mono"), QStringLiteral("-t"), QStringLiteral("4"),
                                 quiet}),
              0);
    QString quietLog;
    const std::vector<double> heard = detectSpeechOnsets(quiet, QStringLiteral("/usr/bin/ffmpeg"), 60s, quietLog);
    EXPECT_TRUE(heard.empty()) << heard.size() << " onsets, the first at " << (heard.empty() ? 0 : heard.front());
}

TEST(SubtitleSpeechCache, KeepsOnsetsWhileTheVideoIsUnchanged) {
    QTemporaryDir folder;
    const QString video = folder.filePath(QStringLiteral("Episode.mkv"));
    {
        QFile f(video);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not really a video");
    }
    // Names are exact on this file system: another case is another video.
    SubtitleSpeechCache::save(folder.filePath(QStringLiteral("episode.MKV")), {4.0});
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("episode.MKV.vlx-speech.json"))));
    SubtitleSpeechCache::save(video, {1.5, 0.25, 9.0});
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Episode.mkv.vlx-speech.json"))));
    EXPECT_EQ(SubtitleSpeechCache::load(video), (std::vector<double>{1.5, 0.25, 9.0}));

    const QString cache = SubtitleSpeechCache::cachePathFor(video);
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    EXPECT_TRUE(written.startsWith("{\"schema\":\"vlx-speech-onsets\",\"version\":2,\"computedAt\":"));
    const auto withBody = [&](const QByteArray& from, const QByteArray& to) {
        QByteArray changed = written;
        changed.replace(from, to);
        QFile out(cache);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(changed);
        out.close();
        return SubtitleSpeechCache::load(video);
    };
    EXPECT_FALSE(withBody("\"version\":2", "\"version\":1").has_value());
    EXPECT_FALSE(withBody("\"version\":2", "\"version\":2.0").has_value());
    EXPECT_EQ(withBody("[1.5,0.25,9.0]", "[1,\"x\",2.5]"), (std::vector<double>{1.0, 2.5}));
    EXPECT_EQ(withBody("[1.5,0.25,9.0]", "[]"), std::vector<double>{});
    EXPECT_FALSE(withBody("{", "[").has_value());

    withBody("", "");
    ASSERT_TRUE(SubtitleSpeechCache::load(video).has_value());
    QFile touched(video);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_FALSE(SubtitleSpeechCache::load(video).has_value());
    EXPECT_FALSE(SubtitleSpeechCache::load(folder.filePath(QStringLiteral("gone.mkv"))).has_value());
}
