// Probe verdicts cached per graphics stack, and the stack's fingerprint.
#include "app/subtitles/speech/backend_prober.h"
#include "app/subtitles/speech/gpu_facts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::WhisperBackend;

void writeProbeFixture(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(BackendProber, ProbesOncePerGraphicsStackAndNeverCachesAnUntestedBackend) {
    QTemporaryDir folder;
    int probes = 0;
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
    EXPECT_EQ(probes, 1);

    prober.fingerprint = QStringLiteral("gpu-b");
    answer = std::nullopt;
    EXPECT_EQ(prober.run(), vlx::WhisperBackendSet{WhisperBackend::cpu});
    EXPECT_EQ(prober.run(), vlx::WhisperBackendSet{WhisperBackend::cpu});
    EXPECT_EQ(probes, 3) << "an untested backend is probed again next time";

    for (
        const QByteArray& text :
        {QByteArray(
             R"({"schema":"vlx-whisper-backend-probe","version":2,"fingerprint":"x","probed_at":"2026-01-01T00:00:00","working":["cpu"]})"),
         QByteArray(R"({"schema":"vlx-whisper-backend-probe","version":1,"fingerprint":"x","working":["cpu"]})")}) {
        writeProbeFixture(prober.cachePath, text);
        EXPECT_FALSE(vlx::readProbeVerdicts(prober.cachePath)) << text.constData();
    }
}

TEST(GpuFacts, TheFingerprintFollowsCardsAndDriversNotTheirOrder) {
    QTemporaryDir one;
    QTemporaryDir two;
    writeProbeFixture(one.filePath(QStringLiteral("card0/device/uevent")), "DRIVER=amdgpu\nPCI_ID=1002:73BF\n");
    writeProbeFixture(one.filePath(QStringLiteral("card1/device/uevent")), "DRIVER=i915\nPCI_ID=8086:4680\n");
    writeProbeFixture(one.filePath(QStringLiteral("card1-HDMI-A-1/device/uevent")), "DRIVER=x\nPCI_ID=1\n");
    writeProbeFixture(two.filePath(QStringLiteral("card0/device/uevent")), "DRIVER=i915\nPCI_ID=8086:4680\n");
    writeProbeFixture(two.filePath(QStringLiteral("card1/device/uevent")), "DRIVER=amdgpu\nPCI_ID=1002:73BF\n");
    const vlx::GpuFingerprint first = vlx::readGpuFingerprint(one.path());
    EXPECT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(first.fingerprint.size(), 32);
    EXPECT_EQ(first.fingerprint, vlx::readGpuFingerprint(two.path()).fingerprint);
    writeProbeFixture(two.filePath(QStringLiteral("card1/device/uevent")), "DRIVER=amdgpu\nPCI_ID=1002:7480\n");
    EXPECT_NE(first.fingerprint, vlx::readGpuFingerprint(two.path()).fingerprint);
    QTemporaryDir none;
    EXPECT_EQ(vlx::readGpuFingerprint(none.path()).fingerprint, QStringLiteral("unknown"));
}

}  // namespace
