/*
 * Checks how hardware encoders are found, proven by test encodes, stored and handed out. Most of
 * the scan and service tests run a scripted FFmpeg and an adapter name set by the test, and count
 * the FFmpeg calls to tell a fresh probe from reused verdicts. A scan writes its report and its
 * verdicts to the settings, and the service holds the report, refreshes it on a thread pool and
 * merges promotions into it. The remaining tests cover the stored text form, vendor names, adapter
 * names read from a made-up system root, and this machine's own FFmpeg.
 */
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/gpu_adapter_name.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/gpu_capability_scan.h"
#include "app/media/transcode/gpu_capability_service.h"
#include "app/media/transcode/gpu_capability_storage.h"
#include "tests/support/fake_ffmpeg.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <mutex>

namespace vlx {
namespace {

// Creates the missing parent folders first, so a test can name a deep path at once. It returns
// void because the ASSERT macros need that; a failed one leaves only this helper, and the calling
// test runs on.
void writeText(const QString& path, const QByteArray& text) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Three hardware encoders and two software ones. The counts of test encodes below (3, 6 and 10)
// follow from the three hardware lines, so adding or removing one here changes those numbers.
constexpr const char* kCannedEncoders =
    " V....D h264_vaapi           H.264/AVC (VAAPI) (codec h264)\n"
    " V....D hevc_nvenc           NVIDIA NVENC hevc encoder (codec hevc)\n"
    " V....D av1_nvenc            NVIDIA NVENC av1 encoder (codec av1)\n"
    " V....D libx264              libx264 H.264 / AVC (codec h264)\n"
    " V..... libsvtav1            SVT-AV1 encoder (codec av1)\n";

// The stand-in FFmpeg of these tests: canned listings, a test encode that
// works for hevc_nvenc and fails for every other encoder.
class FakeFfmpeg : public test::FakeFfmpeg {
public:
    // An encoder with no setting of its own fails its test encode, so hevc_nvenc is the only one
    // that can be verified by a scan.
    FakeFfmpeg() {
        setEncoderListing(kCannedEncoders);
        setDecoderListing(" V..... hevc_cuvid  Nvidia CUVID HEVC decoder\n");
        setEncode(QStringLiteral("hevc_nvenc"), Encode::succeed);
    }
    // Neither setting lets av1_nvenc pass: true makes its encode hang and ignore the request to
    // stop, false makes it fail by itself. The verdict is the same, only the way to it differs.
    void hangAv1(bool hang) { setEncode(QStringLiteral("av1_nvenc"), hang ? Encode::hangIgnoringStop : Encode::fail); }
    void setEncoders(const QByteArray& listing) { setEncoderListing(listing); }
    // Test encodes are recognised by their -c:v argument and scans by their -encoders argument, so
    // the two counters separate a scan that only listed from one that also encoded.
    qsizetype testEncodes() const { return callsWith(QStringLiteral("-c:v")); }
    qsizetype listings() const { return callsWith(QStringLiteral("-encoders")); }
};

class GpuCapabilityTest : public ::testing::Test {
protected:
    // Both functions look at the fixture when they are called, not when tools() is, so a later
    // setAdapter reaches scanners that were built before it. The lock is there because the service
    // may call them from a pool thread.
    GpuScanTools tools() {
        return {[this] { return std::optional<QString>(ffmpeg.path()); },
                [this] {
                    std::lock_guard lock(mutex);
                    return adapter;
                }};
    }
    void setAdapter(std::optional<QString> name) {
        std::lock_guard lock(mutex);
        adapter = std::move(name);
    }

    // Must stay above settings, whose initialiser asks it for a path; members are built in the
    // order they are declared.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    FakeFfmpeg ffmpeg;
    QThreadPool pool;
    std::mutex mutex;
    std::optional<QString> adapter = QStringLiteral("NVIDIA GeForce RTX 3060 [nvidia]");
};

TEST_F(GpuCapabilityTest, ScanVerifiesOnlyWhatEncodesAndReusesVerdictsForTheSameHardware) {
    const ProcessRunner runner;
    test::LogCapture log;
    // The hanging encode forces the scan to end a process that won't stop when asked, which the
    // check on tracked process ids further down relies on.
    ffmpeg.hangAv1(true);
    const GpuCapabilityReport first = scanGpuCapabilities(tools(), runner, settings);
    ASSERT_EQ(first.encoders.size(), 3u);
    EXPECT_EQ(first.encoders[0].name, QStringLiteral("h264_vaapi"));
    EXPECT_EQ(first.verified, (std::set<QString>{QStringLiteral("hevc_nvenc")}));
    EXPECT_TRUE(first.hevcEnc);
    EXPECT_FALSE(first.av1Enc);  // its test encode hung and was stopped
    EXPECT_TRUE(first.hevcDec);
    EXPECT_TRUE(first.svtAv1);
    EXPECT_EQ(first.softwareEncoders, (std::set<QString>{QStringLiteral("libx264"), QStringLiteral("libsvtav1")}));
    EXPECT_EQ(first.primaryVendor, GpuVendor::nvidia);
    // One encode for each listed hardware encoder. libx264 and libsvtav1 are reported from the
    // listing alone.
    EXPECT_EQ(ffmpeg.testEncodes(), 3);
    // The encode that hung and was stopped is logged in the same words as the one that failed by
    // itself.
    EXPECT_TRUE(log.contains(QStringLiteral("GpuCapabilityService: av1_nvenc FAILED validation (exit 1)")));
    EXPECT_TRUE(log.contains(QStringLiteral("GpuCapabilityService: h264_vaapi FAILED validation (exit 1)")));
    EXPECT_TRUE(log.contains(QStringLiteral("3 listed, 1 verified (fresh probe): {hevc_nvenc}")));
    // Nothing of the hung encode is left running.
    EXPECT_TRUE(ChildProcesses::instance().trackedProcessIds().empty());
    // From here av1_nvenc fails at once. The later scans that test every encoder again would
    // otherwise each have to wait for the hung one to be stopped.
    ffmpeg.hangAv1(false);

    const GpuCapabilityReport again = scanGpuCapabilities(tools(), runner, settings);
    // Still three: the adapter and the listed encoders are unchanged, so the stored verdicts,
    // failures included, are taken over without encoding.
    EXPECT_EQ(ffmpeg.testEncodes(), 3);
    EXPECT_EQ(again.verified, first.verified);
    EXPECT_TRUE(log.contains(QStringLiteral("3 listed, 1 verified (cached — hardware unchanged)")));

    // Another adapter, or one more listed encoder, is new hardware: every
    // listed encoder is tested again.
    setAdapter(QStringLiteral("NVIDIA GeForce RTX 4070 [nvidia]"));
    (void)scanGpuCapabilities(tools(), runner, settings);
    // Three encodes from the first scan plus three for the new adapter.
    EXPECT_EQ(ffmpeg.testEncodes(), 6);
    ffmpeg.setEncoders(QByteArray(kCannedEncoders) + " V....D hevc_vaapi   H.265/HEVC (VAAPI)\n");
    const GpuCapabilityReport grown = scanGpuCapabilities(tools(), runner, settings);
    // The adapter stays the RTX 4070, so the longer listing alone makes the hardware new. All four
    // encoders are tested, not just the added one: 6 + 4 = 10.
    EXPECT_EQ(ffmpeg.testEncodes(), 10);
    EXPECT_EQ(grown.encoders.size(), 4u);
}

TEST_F(GpuCapabilityTest, WithoutFfmpegOrAdapter) {
    const GpuCapabilityReport none =
        scanGpuCapabilities({[] { return std::optional<QString>(); }, [] { return std::optional<QString>(); }},
                            ProcessRunner(), settings);
    EXPECT_TRUE(none.encoders.empty());
    EXPECT_TRUE(none.softwareEncoders.empty());
    EXPECT_EQ(none.primaryVendor, GpuVendor::none);

    // The signature is the adapter name, or none, then a bar and the encoder names in alphabetical
    // order. The listing has h264_vaapi first, so sorting keeps a mere change of listing order
    // from looking like new hardware.
    EXPECT_EQ(hardwareSignature(std::nullopt, parseHardwareEncoders(QString::fromLatin1(kCannedEncoders))),
              QStringLiteral("none|av1_nvenc,h264_vaapi,hevc_nvenc"));
    EXPECT_EQ(detectPrimaryVendor({}, std::nullopt), GpuVendor::none);
    EXPECT_EQ(detectPrimaryVendor({}, QStringLiteral("AMD Radeon Vega 8")), GpuVendor::amd);
    // A listed VAAPI encoder outweighs the adapter name here: the AMD name alone gives amd, as the
    // line above shows, but together with h264_vaapi the answer is intel.
    EXPECT_EQ(detectPrimaryVendor(parseHardwareEncoders(QStringLiteral(" V h264_vaapi")), QStringLiteral("AMD Radeon")),
              GpuVendor::intel);
}

TEST_F(GpuCapabilityTest, StoredReportIsHandedOutAtOnceAndRefreshedBehind) {
    {
        // Lives in its own block so that it is gone before the second service starts, which then
        // has only the settings to go by.
        GpuCapabilityService firstStart(tools(), settings, pool);
        const GpuCapabilityReport scanned = firstStart.getGpuCapabilities().result();
        EXPECT_EQ(scanned.verified, (std::set<QString>{QStringLiteral("hevc_nvenc")}));
        EXPECT_EQ(loadGpuCapabilityReport(settings), scanned);
        // Verdicts are stored apart from the report and found by hardware signature, so the lookup
        // has to use the same adapter name and encoders as the scan.
        EXPECT_TRUE(loadValidationCache(settings, hardwareSignature(adapter, scanned.encoders)).has_value());
        // Held: no second scan.
        EXPECT_EQ(firstStart.getGpuCapabilities().result(), scanned);
        EXPECT_EQ(ffmpeg.listings(), 1);
    }
    GpuCapabilityReport stored = *loadGpuCapabilityReport(settings);
    // Marks the stored copy with a name no scan would return, so the checks below can tell the
    // stored report from a refreshed one.
    stored.gpuName = QStringLiteral("as stored");
    saveGpuCapabilityReport(settings, stored);

    GpuCapabilityService nextStart(tools(), settings, pool);
    const QFuture<GpuCapabilityReport> atOnce = nextStart.getGpuCapabilities();
    // The future has to be finished on return, which shows that the caller gets the stored report
    // without waiting for the refresh.
    ASSERT_TRUE(atOnce.isFinished());
    EXPECT_EQ(atOnce.result().gpuName, QStringLiteral("as stored"));
    // Lets the background refresh end before the counters are read. One listing by each service
    // makes two, and the test encodes stay at three.
    pool.waitForDone();
    EXPECT_EQ(ffmpeg.listings(), 2);
    EXPECT_EQ(ffmpeg.testEncodes(), 3);  // same hardware: verdicts from the cache
    EXPECT_EQ(nextStart.getGpuCapabilities().result().gpuName, adapter);
}

TEST_F(GpuCapabilityTest, CallersAtAFreshStartShareOneScan) {
    GpuCapabilityService service(tools(), settings, pool);
    QFuture<GpuCapabilityReport> a = service.getGpuCapabilities();
    QFuture<GpuCapabilityReport> b = service.getGpuCapabilities();
    EXPECT_EQ(a.result(), b.result());
    // Holds however the threads are timed: the second call either joins the running scan or gets
    // the report it left. Only the call with true below starts another one.
    EXPECT_EQ(ffmpeg.listings(), 1);
    (void)service.getGpuCapabilities(true).result();
    EXPECT_EQ(ffmpeg.listings(), 2);
}

TEST_F(GpuCapabilityTest, PromotionAddsToTheHeldReportButNotToTheCache) {
    GpuCapabilityService service(tools(), settings, pool);
    // Not kept for later either: the scan that follows still reports av1Enc as false.
    service.promoteGpuCapability(QStringLiteral("av1_nvenc"));  // nothing held yet: nothing happens
    const GpuCapabilityReport scanned = service.getGpuCapabilities().result();
    EXPECT_FALSE(scanned.av1Enc);

    test::LogCapture log;
    service.promoteGpuCapability(QStringLiteral("av1_nvenc"));
    service.promoteGpuCapability(QStringLiteral("h264_custom"));  // not listed: added, flags unchanged
    const GpuCapabilityReport promoted = service.getGpuCapabilities().result();
    EXPECT_TRUE(promoted.av1Enc);
    EXPECT_TRUE(promoted.isVerified(QStringLiteral("av1_nvenc")));
    EXPECT_TRUE(promoted.isVerified(QStringLiteral("h264_custom")));
    // A promotion goes to the stored report as well as the held one, so it would survive a
    // restart. It doesn't go to the verdict cache, which is why the forced scan below loses it.
    EXPECT_EQ(loadGpuCapabilityReport(settings), promoted);
    EXPECT_TRUE(log.contains(QStringLiteral("GpuCapabilityService: promoted av1_nvenc via successful live run")));

    // The next scan of unchanged hardware takes the cached verdicts only.
    const GpuCapabilityReport rescanned = service.getGpuCapabilities(true).result();
    EXPECT_FALSE(rescanned.isVerified(QStringLiteral("av1_nvenc")));
    EXPECT_FALSE(rescanned.av1Enc);
}

TEST_F(GpuCapabilityTest, APromotionWhileAScanRunsOutlivesTheScan) {
    GpuCapabilityService service(tools(), settings, pool);
    (void)service.getGpuCapabilities().result();
    // The only pool thread is busy, so the forced scan waits until the
    // promotion was made.
    pool.setMaxThreadCount(1);
    // Ordering by a gate rather than by sleeping: the blocker takes the single thread, the scan
    // queues behind it, the promotion is made, and only then does finish() let the scan run.
    // Without finish(), rescan.result() would wait for ever.
    QPromise<void> gate;
    gate.start();
    QFuture<void> opened = gate.future();
    pool.start([opened]() mutable { opened.waitForFinished(); });
    QFuture<GpuCapabilityReport> rescan = service.getGpuCapabilities(true);
    service.promoteGpuCapability(QStringLiteral("av1_nvenc"));
    gate.finish();
    // The scan itself can't supply av1_nvenc, since its cached verdict is a failure. The entry is
    // here only because the promotion made after the request is merged into the result; one made
    // before the request, as in the test above, is dropped.
    const GpuCapabilityReport landed = rescan.result();
    EXPECT_TRUE(landed.isVerified(QStringLiteral("av1_nvenc")));
    EXPECT_TRUE(landed.av1Enc);
    EXPECT_EQ(service.getGpuCapabilities().result(), landed);
    EXPECT_EQ(loadGpuCapabilityReport(settings), landed);
}

TEST(GpuCapabilityStorageTest, StoredFormRoundTripsAndReadsStrictly) {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    report.encoders = parseHardwareEncoders(QString::fromLatin1(kCannedEncoders));
    report.decoders = parseHardwareDecoders(QStringLiteral("hevc_cuvid\nav1_qsv"));
    report.gpuName = QStringLiteral("Intel Arc A770");
    report.verified = {QStringLiteral("hevc_nvenc")};
    report.softwareEncoders = {QStringLiteral("libx264")};
    report.hevcEnc = true;
    report.primaryVendor = GpuVendor::intel;
    EXPECT_EQ(gpuCapabilityReportFromText(gpuCapabilityReportText(report)), report);

    // Wrong types are handled field by field instead of rejecting the whole text. The string
    // "true" is not a true flag, the bare 3 is no encoder and is dropped, the number 5 as a name
    // becomes the text 5, and an unreadable time is replaced by a valid one.
    const auto odd = gpuCapabilityReportFromText(
        QStringLiteral(R"({"primaryVendor":"matrox","hevcEnc":"true","av1Enc":true,"encoders":[3,{"name":5}],)"
                       R"("scannedAt":"yesterday"})"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->primaryVendor, GpuVendor::none);
    EXPECT_FALSE(odd->hevcEnc);
    EXPECT_TRUE(odd->av1Enc);
    ASSERT_EQ(odd->encoders.size(), 1u);
    EXPECT_EQ(odd->encoders[0].name, QStringLiteral("5"));
    EXPECT_TRUE(odd->scannedAt.isValid());
    EXPECT_FALSE(odd->gpuName.has_value());
    // Well-formed JSON that isn't an object is refused just like broken text; only an object can
    // be read leniently.
    EXPECT_FALSE(gpuCapabilityReportFromText(QStringLiteral("[1,2]")).has_value());
    EXPECT_FALSE(gpuCapabilityReportFromText(QStringLiteral("{broken")).has_value());
}

TEST(GpuAdapterNameTest, ReadsTheDisplayDeviceAndItsDriver) {
    // Stands in for the file system root, so the outcome doesn't depend on the graphics card of
    // the machine running the test.
    QTemporaryDir root;
    EXPECT_EQ(readGpuName(root.path()), std::nullopt);

    const QString card = root.filePath(QStringLiteral("sys/class/drm/card0/device"));
    writeText(card + QStringLiteral("/class"), "0x030000\n");
    writeText(card + QStringLiteral("/vendor"), "0x1002\n");
    writeText(card + QStringLiteral("/device"), "0x73bf\n");
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("sys/bus/pci/drivers/amdgpu"))));
    // The driver's name is taken from the link's target, as the link itself is just called driver.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("sys/bus/pci/drivers/amdgpu")), card + QStringLiteral("/driver")));
    // With no pci.ids to look in, the vendor number still gives a short vendor name, while the
    // device number adds nothing.
    EXPECT_EQ(readGpuName(root.path()), QStringLiteral("AMD [amdgpu]"));

    // Device lines are indented below their vendor. The other vendor and the neighbouring 73a5 are
    // there so that only a match on both 1002 and 73bf gives the expected name.
    writeText(root.filePath(QStringLiteral("usr/share/misc/pci.ids")),
              "# list\n10de  NVIDIA Corporation\n\t2504  GA106\n1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
              "\t73a5  Navi 21 [Radeon RX 6950 XT]\n\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n");
    EXPECT_EQ(readGpuName(root.path()),
              QStringLiteral("Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT] [amdgpu]"));

    // The model from NVIDIA's own information file takes the place of the pci.ids name. The driver
    // in brackets still comes from card0, hence the mixed result, which shows that the two parts
    // are read separately.
    writeText(root.filePath(QStringLiteral("proc/driver/nvidia/gpus/0000:01:00.0/information")),
              "Model: \t\t NVIDIA GeForce RTX 3060\nIRQ: 150\n");
    EXPECT_EQ(readGpuName(root.path()), QStringLiteral("NVIDIA GeForce RTX 3060 [amdgpu]"));
}

// This machine's own FFmpeg: what it lists and what its test encodes prove.
TEST(GpuCapabilityRealFfmpegTest, BuiltInsPlanEncodersThisFfmpegHas) {
    const auto ffmpeg = FfmpegLocator(std::nullopt).ffmpegPath();
    ASSERT_TRUE(ffmpeg.has_value());
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    const ProcessRunner runner;
    const GpuCapabilityReport report = scanGpuCapabilities({[&] { return ffmpeg; }, [] { return readGpuName(); }},
                                                           runner, settings);
    // Lists the encoders a second time, apart from the scan, so that the scan's answer is compared
    // with FFmpeg's own output and not with itself.
    ProcessRequest listing(*ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")}, std::chrono::seconds(30));
    const ProcessResult listed = runner.run(listing);
    ASSERT_TRUE(listed.succeeded());
    QStringList encoderNames;
    for (const QString& line : QString::fromUtf8(listed.standardOutput).split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        // An encoder line starts with six flag characters, as in V....D, followed by the name.
        // FFmpeg's legend lines such as V..... = Video pass too and add an equals sign, which
        // matches no encoder name.
        if (words.size() >= 2 && words[0].size() == 6) encoderNames << words[1];
    }
    EXPECT_TRUE(report.softwareEncoders.contains(QStringLiteral("libx264")));

    // A listed hardware encoder is verified exactly when its test encode
    // works on this machine.
    for (const HardwareEncoder& encoder : report.encoders) {
        SCOPED_TRACE(encoder.name.toStdString());
        EXPECT_TRUE(encoderNames.contains(encoder.name));
        // Runs the same arguments that the scan uses for its verdict, so both sides should agree
        // whether or not this machine has a suitable GPU.
        ProcessRequest encode(*ffmpeg, validationEncodeArguments(encoder.name), std::chrono::seconds(5));
        EXPECT_EQ(report.isVerified(encoder.name), runner.run(encode).succeeded());
    }
    for (const TranscodeProfile& profile : builtInTranscodeProfiles()) {
        SCOPED_TRACE(profile.name.toStdString());
        const QString encoder = runnableEncoderFor(profile, report);
        // The answer copy means that the video isn't encoded at all, so no listed encoder has to
        // match it.
        EXPECT_TRUE(encoder == QLatin1String("copy") || encoderNames.contains(encoder)) << encoder.toStdString();
        EXPECT_TRUE(!profile.targetVideoCodec || canEncodeCodec(report, *profile.targetVideoCodec));
        // Nothing is offered on hardware that has not proven itself here.
        if (isTableHardwareEncoder(encoder)) {
            EXPECT_TRUE(report.isVerified(encoder));
        }
    }
}

// A stored vendor name is read exactly: any other spelling, an unknown name
// and none at all read as no vendor.
TEST(GpuVendorNames, AStoredNameMatchesOnlyExactlyElseNoVendor) {
    const std::vector<std::pair<QString, GpuVendor>> cases{
        {QStringLiteral("nvidia"), GpuVendor::nvidia}, {QStringLiteral("intel"), GpuVendor::intel},
        {QStringLiteral("amd"), GpuVendor::amd},       {QStringLiteral("NVIDIA"), GpuVendor::none},
        {QStringLiteral("Amd"), GpuVendor::none},      {QStringLiteral("matrox"), GpuVendor::none},
        {QString(), GpuVendor::none},                  {QStringLiteral("none"), GpuVendor::none}};
    for (const auto& [name, vendor] : cases) EXPECT_EQ(gpuVendorFromName(name), vendor) << name.toStdString();
    // Writing and reading back must agree for none as well, or a report without a vendor would
    // change on its way through the settings.
    for (const GpuVendor vendor : {GpuVendor::nvidia, GpuVendor::intel, GpuVendor::amd, GpuVendor::none})
        EXPECT_EQ(gpuVendorFromName(gpuVendorName(vendor)), vendor);
}

}  // namespace
}  // namespace vlx
