// Probe verdicts cached per graphics stack, and the stack's fingerprint.
#include "app/subtitles/speech/backend_prober.h"
#include "app/subtitles/speech/gpu_facts.h"

#include "app/core/process_runner.h"
#include "tests/support/environment_override.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::WhisperBackend;

// Creates the missing parent folders, then replaces whatever the file held. The file is closed on
// return, so its content can be read straight after. An ASSERT needs a void function and leaves
// only this helper, not the calling test.
void writeProbeFixture(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(BackendProber, ProbesOncePerGraphicsStackAndNeverCachesAnUntestedBackend) {
    QTemporaryDir folder;
    int probes = 0;
    // True means the backend worked, and an empty value that it could not be tested.
    std::optional<bool> answer = true;
    vlx::BackendProber prober{folder.filePath(QStringLiteral("probe.json")),
                              QStringLiteral("gpu-a"),
                              {WhisperBackend::vulkan, WhisperBackend::cpu},
                              [&](WhisperBackend) {
                                  ++probes;
                                  return answer;
                              }};
    EXPECT_EQ(prober.run(), (vlx::WhisperBackendSet{WhisperBackend::cpu, WhisperBackend::vulkan}));
    EXPECT_EQ(prober.run(), (vlx::WhisperBackendSet{WhisperBackend::cpu, WhisperBackend::vulkan}));
    // Two runs cost one probe: the second is answered from the cache file. The CPU backend is in
    // the result without being probed, or the count would be higher.
    EXPECT_EQ(probes, 1);

    // A new fingerprint makes the cached verdict worthless, so Vulkan is probed afresh. The empty
    // answer leaves it out of the set and out of the cache, so both runs probe: 1 + 1 + 1 = 3.
    prober.fingerprint = QStringLiteral("gpu-b");
    answer = std::nullopt;
    EXPECT_EQ(prober.run(), vlx::WhisperBackendSet{WhisperBackend::cpu});
    EXPECT_EQ(prober.run(), vlx::WhisperBackendSet{WhisperBackend::cpu});
    EXPECT_EQ(probes, 3) << "an untested backend is probed again next time";

    // Neither record may be read back: one carries version 2, the other version 1 but no
    // "probed_at".
    for (
        const QByteArray& text :
        {QByteArray(
             R"({"schema":"vlx-whisper-backend-probe","version":2,"fingerprint":"x","probed_at":"2026-01-01T00:00:00","working":["cpu"]})"),
         QByteArray(R"({"schema":"vlx-whisper-backend-probe","version":1,"fingerprint":"x","working":["cpu"]})")}) {
        writeProbeFixture(prober.cachePath, text);
        EXPECT_FALSE(vlx::readProbeVerdicts(prober.cachePath)) << text.constData();
    }
}

// The model a probe exercises a GPU with: any "ggml-*.bin" below the models
// folder, in any letter case, never one reached through a link.
TEST(BackendProber, TheProbeModelIsAGgmlFileBelowTheModelsFolderNotBehindALink) {
    QTemporaryDir folder;
    const QString models = folder.filePath(QStringLiteral("models"));
    EXPECT_FALSE(vlx::findProbeModel(models)) << "no models folder";
    // Two near misses: the first has the right start but ends in ".partial", the second ends in
    // ".bin" but does not start with "ggml-".
    writeProbeFixture(models + QStringLiteral("/a/ggml-tiny.bin.partial"), "p");
    writeProbeFixture(models + QStringLiteral("/a/tiny-ggml-.bin"), "p");
    writeProbeFixture(folder.filePath(QStringLiteral("outside/ggml-outside.bin")), "o");
    // The file behind the link has a fitting name, so only the link can rule it out. The link can
    // be made here because the fixtures above have already created the models folder.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("outside")), models + QStringLiteral("/linked")));
    EXPECT_FALSE(vlx::findProbeModel(models));
    writeProbeFixture(models + QStringLiteral("/b/deeper/GGML-Base.BIN"), "m");
    // The path comes back in the spelling found on disk, not in lower case.
    EXPECT_EQ(vlx::findProbeModel(models), models + QStringLiteral("/b/deeper/GGML-Base.BIN"));
}

TEST(GpuFacts, TheFingerprintFollowsCardsAndDriversNotTheirOrder) {
    QTemporaryDir one;
    QTemporaryDir two;
    writeProbeFixture(one.filePath(QStringLiteral("card0/device/uevent")), "DRIVER=amdgpu\nPCI_ID=1002:73BF\n");
    writeProbeFixture(one.filePath(QStringLiteral("card1/device/uevent")), "DRIVER=i915\nPCI_ID=8086:4680\n");
    // A connector of card1, not a card. It must add no line, hence the two lines expected below.
    writeProbeFixture(one.filePath(QStringLiteral("card1-HDMI-A-1/device/uevent")), "DRIVER=x\nPCI_ID=1\n");
    // The same two cards as in the first folder with their numbers swapped, which must give the
    // same fingerprint.
    writeProbeFixture(two.filePath(QStringLiteral("card0/device/uevent")), "DRIVER=i915\nPCI_ID=8086:4680\n");
    writeProbeFixture(two.filePath(QStringLiteral("card1/device/uevent")), "DRIVER=amdgpu\nPCI_ID=1002:73BF\n");
    const vlx::GpuFingerprint first = vlx::readGpuFingerprint(one.path());
    EXPECT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(first.fingerprint.size(), 32);
    EXPECT_EQ(first.fingerprint, vlx::readGpuFingerprint(two.path()).fingerprint);
    // Only the card's device id changes, from 73BF to 7480; the driver stays, so the id alone must
    // be enough to alter the fingerprint.
    writeProbeFixture(two.filePath(QStringLiteral("card1/device/uevent")), "DRIVER=amdgpu\nPCI_ID=1002:7480\n");
    EXPECT_NE(first.fingerprint, vlx::readGpuFingerprint(two.path()).fingerprint);
    QTemporaryDir none;
    // Without any card there is a fixed word in place of a hash.
    EXPECT_EQ(vlx::readGpuFingerprint(none.path()).fingerprint, QStringLiteral("unknown"));
}

TEST(GpuFacts, TheFirstCardsVideoMemoryIsReadOncePerRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString runs = dir.filePath(QStringLiteral("runs"));
    ASSERT_FALSE(vlx::test::writeScript(dir.path(), QStringLiteral("nvidia-smi"),
                                        "echo run >> '" + QFile::encodeName(runs) + "'\necho 8192\necho 4096\n")
                     .isEmpty());
    vlx::KeptVideoMemory kept({dir.path()});
    EXPECT_EQ(kept.read(vlx::ProcessRunner()), 8192);
    EXPECT_EQ(kept.read(vlx::ProcessRunner()), 8192);
    QFile log(runs);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("run\n")) << "nvidia-smi ran more than once";
}

TEST(GpuFacts, AnNvidiaSmiEarlierInPathIsNeverRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_FALSE(vlx::test::writeScript(bin, QStringLiteral("nvidia-smi"),
                                        "echo ran > '" + QFile::encodeName(marker) + "'\necho 987654\n")
                     .isEmpty());
    // PATH holds nothing but the script's folder, so a lookup by PATH would surely find it. The
    // marker file shows whether it ran.
    const vlx::test::EnvironmentOverride path("PATH", QFile::encodeName(bin));

    const std::optional<int> memory = vlx::readVideoMemoryMb(vlx::ProcessRunner());

    EXPECT_FALSE(QFileInfo::exists(marker));
    // The machine may have a real card or none, so any other result will do, an empty one
    // included.
    EXPECT_NE(memory, 987654);
}

}  // namespace
