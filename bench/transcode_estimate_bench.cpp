// How fast the size model estimates a library: `estimateTranscode` over a
// mixed set of probed files (H.264, HEVC, MPEG-4, AV1 at four sizes, with and
// without duration and HDR), with learned factors and sample measurements for
// part of them, as the library analysis runs it for every file at each pass.
// Reports estimates per second.
#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/size_model.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace vlx::transcode_estimate_bench {
namespace {

struct Library {
    std::vector<std::pair<QString, MediaQualityReport>> files;
    LearnedFactors learned;
    TranscodeSamples samples;
    GpuCapabilityReport capabilities = GpuCapabilityReport::empty();
};

Library makeLibrary(int count) {
    Library library;
    const char* codecs[] = {"h264", "hevc", "mpeg4", "av1"};
    const int heights[] = {480, 720, 1080, 2160};
    MediaTrack audio;
    audio.kind = QStringLiteral("audio");
    audio.codec = QStringLiteral("ac3");
    audio.channels = 6;
    const QString tracks = encodeTrackInventory({audio, audio});
    for (int i = 0; i < count; ++i) {
        MediaQualityReport report;
        report.videoCodec = QString::fromLatin1(codecs[i % 4]);
        report.height = heights[(i / 4) % 4];
        report.sizeBytes = 500'000'000LL + 37'000'000LL * (i % 97);
        report.bitrateKbps = 2000 + 150 * (i % 61);
        if (i % 5 != 0) report.durationSeconds = 1200.0 + (i % 40) * 60.0;
        if (i % 7 == 0) report.hdr = HdrFormat::hdr10;
        report.frameRate = i % 3 == 0 ? 60.0 : 24.0;
        report.tracksJson = tracks;
        const QString path = QStringLiteral("/srv/media/Library %1/File %2.mkv").arg(i % 50).arg(i);
        if (i % 11 == 0) {
            library.samples[samplePathKey(path)] = {*report.sizeBytes, -2, QStringLiteral("libx265"), 1500, 6000,
                                                    QStringLiteral("1080p"), 40, 4, {}};
        }
        library.files.emplace_back(path, report);
    }
    library.learned[QStringLiteral("ratio:-2:1080p")] = {0.42, 0.35, 0.5, 12};
    library.learned[QStringLiteral("av1|crf28-30|1080p")] = {1.1, 0.9, 1.3, 5};
    library.capabilities.softwareEncoders = {QStringLiteral("libx264"), QStringLiteral("libx265"),
                                             QStringLiteral("libsvtav1")};
    library.capabilities.svtAv1 = true;
    return library;
}

void BM_EstimateLibrary(benchmark::State& state) {
    const Library library = makeLibrary(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qint64 saved = 0;
        for (const auto& [path, report] : library.files) {
            saved += estimateTranscode(path, report, library.capabilities, &library.learned, &library.samples)
                         .estimatedSavingsBytes;
        }
        benchmark::DoNotOptimize(saved);
    }
    state.counters["estimates_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * library.files.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EstimateLibrary)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vlx::transcode_estimate_bench
