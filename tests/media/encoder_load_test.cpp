// The encoder load readout: nvidia-smi's CSV, the verdict rules as tables, and
// the sampler against stand-in nvidia-smi scripts and queries.
#include "app/catalog/scan/probe_runner.h"
#include "app/media/transcode/load/encoder_load_sampler.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Checks the encoder load readout from the inside out. Tables first cover the pure steps: parsing
// the tool's CSV, formatting a read rate, and turning facts into a verdict with its texts. Then
// queryEncoderLoad runs shell scripts that take the place of nvidia-smi, and EncoderLoadSampler
// repeats such a query on a worker while the test thread runs the event loop to receive the
// results. The last test controls the timing with flags to let an answer arrive after the stop.
TEST(EncoderLoad, TheBusiestCardsLineCounts) {
    struct Case {
        const char* output;
        std::optional<EncoderLoad> expected;
    };
    // The first column decides which line wins, so 80 beats 45, and on a tie the earlier line
    // stays: "50, 1" before "50, 2". A line without two numbers is passed over, so a card that
    // answers [N/A] does not hide the next one; nothing is returned when no line is usable.
    const Case cases[] = {
        {"45, 12\n80, 3\n", EncoderLoad{80, 3}},
        {"50, 1\n50, 2\n", EncoderLoad{50, 1}},
        {"[N/A], [N/A]\n", std::nullopt},
        {"[N/A], [N/A]\n30, 4\n", EncoderLoad{30, 4}},
        {"7\n", std::nullopt},
        {"12, x\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(parseEncoderLoad(QString::fromUtf8(c.output)), c.expected);
    }
}

TEST(EncoderLoad, ReadRatesShowWholeFromTenMegabytes) {
    // Rates are bytes per second divided by 1048576. 10485760 gives exactly 10 and drops the
    // decimal, 9961472 gives 9.5 and keeps it, and the last value comes to 50.5, where the half
    // goes up to 51.
    EXPECT_EQ(formatReadRate(10485760.0), QStringLiteral("10 MB/s"));
    EXPECT_EQ(formatReadRate(9961472.0), QStringLiteral("9.5 MB/s"));
    EXPECT_EQ(formatReadRate(52428800.0 * 1.01), QStringLiteral("51 MB/s"));
}

// Size over duration is 1048576 bytes per second, so the speed passed in is also the rate in MB/s
// that the expected texts show: a speed of 0.6 reads as "0.6 MB/s".
EncoderLoadFacts factsOf(std::optional<bool> gpu, std::optional<int> encoder, bool network,
                         std::optional<double> speed) {
    EncoderLoadFacts facts;
    facts.profileUsesGpu = gpu;
    facts.encoderLoadPercent = encoder;
    // The decoder figure is present only together with the encoder's, as both come from one line
    // of the tool's answer.
    facts.decoderLoadPercent = encoder ? std::optional<int>(7) : std::nullopt;
    facts.inputOnNetworkShare = network;
    facts.speed = speed;
    facts.durationSeconds = 2000.0;
    facts.inputSizeBytes = 2097152000;  // 1 MiB/s at real time
    return facts;
}

TEST(EncoderLoad, VerdictsFollowTheEncoderLoadThenTheSpeed) {
    struct Case {
        EncoderLoadFacts facts;
        EncoderLoadLimit limit;
        const char* text;
    };
    // With a measured load on a GPU profile, 80 is still the hardware encoder, even on a network
    // share, 60 is a busy encoder, and 59 turns to reading, named as the network only on a share.
    // Without a measurement the speed decides: 1.5 points to the encoder, 12.0 to the network. A
    // CPU profile ignores the load, so 90 changes nothing; there 8.0 blames the disk, 0.6 on a
    // share is only probably the network, and no speed at all falls back to CPU encoding.
    const Case cases[] = {
        {factsOf(true, 85, false, 1.0), EncoderLoadLimit::hardwareEncoder, "Limited by the hardware encoder (85 %)"},
        {factsOf(true, 80, true, 1.0), EncoderLoadLimit::hardwareEncoder, "Limited by the hardware encoder (80 %)"},
        {factsOf(true, 60, false, 1.0), EncoderLoadLimit::encoderBusy, "Encoder at 60 %"},
        {factsOf(true, 59, false, 1.0), EncoderLoadLimit::readingOrDecoding,
         "Limited by reading or decoding the file (encoder at 59 %)"},
        {factsOf(true, 20, true, 2.0), EncoderLoadLimit::networkRead,
         "Limited by reading the file from the network (2.0 MB/s)"},
        {factsOf(true, {}, false, 1.5), EncoderLoadLimit::hardwareEncoder, "Limited by the hardware encoder"},
        {factsOf(false, 90, false, 1.5), EncoderLoadLimit::cpuEncoding, "Limited by CPU encoding"},
        {factsOf(false, {}, false, 8.0), EncoderLoadLimit::diskRead,
         "Limited by reading the file from the disk (8.0 MB/s)"},
        {factsOf(true, {}, true, 12.0), EncoderLoadLimit::networkRead,
         "Limited by reading the file from the network (12 MB/s)"},
        {factsOf(false, {}, true, {}), EncoderLoadLimit::cpuEncoding, "Limited by CPU encoding"},
        {factsOf(false, {}, true, 0.6), EncoderLoadLimit::probablyNetworkRead,
         "Probably limited by reading the file from the network (0.6 MB/s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<EncoderLoadVerdict> verdict = encoderLoadVerdict(c.facts);
        // Fatal, because the verdict is dereferenced right below.
        ASSERT_TRUE(verdict.has_value());
        EXPECT_EQ(verdict->limit, c.limit);
        EXPECT_EQ(verdict->shortText(), QString::fromUtf8(c.text));
    }
    // When it is unknown whether the profile uses the GPU there is no verdict, even with a load
    // and a speed at hand.
    EXPECT_FALSE(encoderLoadVerdict(factsOf(std::nullopt, 85, false, 1.0)).has_value());
}

TEST(EncoderLoad, TheExplanationSaysWhatWasMeasuredAndWhereTheFileIs) {
    // These closing sentences end all three explanations, whatever the verdict is.
    const QString chain = QStringLiteral(
        "Reading, decoding, encoding and writing run as one chain, and the slowest step sets the speed. A hardware "
        "encoder is a separate part of the graphics card, so its load does not show in the general GPU figure.");
    EncoderLoadFacts measured = factsOf(true, 85, false, 0.5);
    // Takes away the 7 that factsOf sets, to show that a missing decoder figure is printed as 0 %
    // beside a measured encoder.
    measured.decoderLoadPercent.reset();
    EXPECT_EQ(encoderLoadVerdict(measured)->explanation,
              QStringLiteral("Hardware encoder 85 %, decoder 0 %. Reading the file at 0.5 MB/s. "
                             "The file is on a local disk. ") +
                  chain);
    // With no speed the sentence about the reading rate is left out, not filled with a zero.
    EXPECT_EQ(encoderLoadVerdict(factsOf(true, {}, true, {}))->explanation,
              QStringLiteral("The encoder load could not be measured on this graphics card. "
                             "The file is on a network share. ") +
                  chain);
    // A CPU profile gets no sentence about the encoder load, and a speed of 0.0 is treated like an
    // unknown one.
    EXPECT_EQ(encoderLoadVerdict(factsOf(false, {}, false, 0.0))->explanation,
              QStringLiteral("The file is on a local disk. ") + chain);
}

class EncoderLoadToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A stand-in nvidia-smi that records its arguments beside itself; the
    // folder it is in stands for the system's program folders.
    QStringList fakeNvidiaSmi(const QByteArray& body) {
        // Each call writes to the same path, so a query has to run before the next script is made.
        // The arguments are recorded before the body runs, whatever the body then does.
        const QString script = test::writeFile(dir.path(), QStringLiteral("nvidia-smi"),
                                               "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/arguments\"\n" + body);
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The first folder is never created, so the search has to go on past it to find the script
        // in the second.
        return {dir.filePath(QStringLiteral("empty")), dir.path()};
    }

    QTemporaryDir dir;
    ChildProcesses registry;
    // Declared after the registry, so that the registry is already built when it is passed in here
    // and is destroyed later than the runner.
    ProcessRunner runner{SystemClock::instance(), registry};
};

TEST_F(EncoderLoadToolTest, TheQueryAsksForBothFiguresAndGivesOnlyASuccessfulAnswer) {
    // The answer comes back as raw text with both cards in it; picking the busiest is left to
    // parseEncoderLoad.
    EXPECT_EQ(queryEncoderLoad(runner, fakeNvidiaSmi("printf '45, 12\\n80, 3\\n'\n")),
              QStringLiteral("45, 12\n80, 3\n"));
    EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("arguments"))),
              QByteArray("--query-gpu=utilization.encoder,utilization.decoder --format=csv,noheader,nounits\n"));

    // The output looks valid, but the exit code 9 makes it worthless.
    EXPECT_FALSE(queryEncoderLoad(runner, fakeNvidiaSmi("echo '45, 12'\nexit 9\n")).has_value());
    EXPECT_FALSE(queryEncoderLoad(runner, {dir.filePath(QStringLiteral("absent"))}).has_value());

    // Left to end by itself, the tool would give its figures.
    EXPECT_FALSE(queryEncoderLoad(runner, fakeNvidiaSmi("trap '' TERM\necho '45, 12'\nsleep 30\n")).has_value());
}

TEST_F(EncoderLoadToolTest, ACardWithoutFiguresMakesTheSamplerUnavailableForGood) {
    const QStringList tool = fakeNvidiaSmi("echo '[N/A], [N/A]'\n");
    // Atomic because the query runs on a worker thread while the test reads the count. The plain
    // counter for loads is enough, since the callback runs on the test's own thread.
    std::atomic<int> queries{0};
    EncoderLoadSampler sampler(
        [&] {
            ++queries;
            return queryEncoderLoad(runner, tool);
        },
        50ms);
    int loads = 0;
    sampler.start([&](EncoderLoad) { ++loads; });
    // Waiting has to run the event loop, because the worker's answer is delivered through it; a
    // plain sleep would never see the change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sampler.isUnavailable(); }, 10000));
    EXPECT_FALSE(sampler.isSampling());

    // For a sampler that is merely stopped this call would start sampling. Here it must do
    // nothing, so the count of queries stays at 1.
    sampler.followRunningJobs(1, [&](EncoderLoad) { ++loads; });
    EXPECT_FALSE(sampler.isSampling());
    EXPECT_EQ(queries.load(), 1);
    EXPECT_EQ(loads, 0);
}

TEST_F(EncoderLoadToolTest, SamplesReachTheCallbackUntilNoJobRuns) {
    const QStringList tool = fakeNvidiaSmi("printf '45, 12\\n80, 3\\n'\n");
    EncoderLoadSampler sampler([&] { return queryEncoderLoad(runner, tool); }, 50ms);
    std::vector<EncoderLoad> first;
    std::vector<EncoderLoad> second;
    sampler.followRunningJobs(1, [&](EncoderLoad load) { first.push_back(load); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.size() >= 2; }, 10000));
    EXPECT_EQ(first.front(), (EncoderLoad{80, 3}));

    // A second job beside the first leaves the running sampler alone.
    sampler.followRunningJobs(2, [&](EncoderLoad load) { second.push_back(load); });
    // Counted after the second call, so any growth proves that the first callback is still being
    // served; the second one is ignored while sampling is under way.
    const std::size_t before = first.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.size() > before; }, 10000));
    EXPECT_TRUE(second.empty());

    sampler.followRunningJobs(0, {});
    EXPECT_FALSE(sampler.isSampling());
    // Stopping for lack of jobs must not set the state that, in the test above, bars a later
    // start.
    EXPECT_FALSE(sampler.isUnavailable());
}

TEST(EncoderLoadSampling, ASampleThatEndsAfterTheStopIsDropped) {
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    // The query blocks until it is released, and the release comes after stop(), so its answer is
    // sure to be late. The interval of an hour keeps a second query out of the test.
    EncoderLoadSampler sampler(
        [&]() -> std::optional<QString> {
            while (!release) {
                std::this_thread::sleep_for(5ms);
            }
            finished = true;
            return std::nullopt;  // would mark the sampler unavailable, were it still wanted
        },
        1h);
    bool called = false;
    sampler.start([&](EncoderLoad) { called = true; });
    sampler.stop();
    release = true;
    // The query's worker hands its answer to this thread before it finishes.
    ASSERT_TRUE(probeThreadPool().waitForDone(10000));
    // Shows that the query really ran; otherwise the checks below would pass without anything
    // having been dropped.
    ASSERT_TRUE(finished.load());
    // Delivers what the worker posted. Without this the late answer might still be waiting in the
    // queue, and the checks would prove nothing.
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_FALSE(sampler.isUnavailable());
    EXPECT_FALSE(called);
}

}  // namespace
