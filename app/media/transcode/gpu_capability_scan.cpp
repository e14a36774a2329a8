/*
 * Finds out which hardware encoders work here by listing what FFmpeg offers and then test-encoding
 * with each listed one. scanGpuCapabilities runs the two listings and the adapter query in
 * parallel, parses them against the known tables, and derives a signature from adapter and
 * encoders. That signature decides whether stored test results are reused or
 * validateHardwareEncoders probes again. The codec flags are computed last, from the finished
 * lists. A missing FFmpeg or a caught exception gives the empty report.
 */
#include "app/media/transcode/gpu_capability_scan.h"

#include "app/core/process_runner.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/gpu_capability_storage.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <thread>

namespace vlx {

namespace {

using namespace std::chrono_literals;

// The listings normally take well under a second; a hung FFmpeg must not
// hold the scan, and with it every screen waiting for the report, forever.
constexpr auto kListingLimit = 30s;
// This limit holds for one encoder, and the probes run one after another: four encoders that all
// hang take about 20 seconds.
constexpr auto kValidationLimit = 5s;

// The outer loop goes over the listing, so the result keeps FFmpeg's order and not the table's. A
// row matches when its name occurs anywhere in the line.
std::vector<HardwareEncoder> parseListing(const QString& listing, std::span<const HardwareEncoder> table) {
    std::vector<HardwareEncoder> found;
    for (const QString& raw : listing.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        for (const HardwareEncoder& row : table) {
            if (line.contains(row.name)) found.push_back(row);
        }
    }
    return found;
}

// Only a process that could not start throws. Any other outcome hands on the standard output the
// result holds, and empty output simply parses to an empty list.
QString runListing(const ProcessRunner& runner, const QString& ffmpeg, const QString& what) {
    ProcessRequest request(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), what}, kListingLimit);
    request.tracked = true;
    const ProcessResult result = runner.run(request);
    if (result.status == ProcessStatus::FailedToStart) throw std::runtime_error(result.errorMessage.toStdString());
    return QString::fromUtf8(result.standardOutput);
}

QString setText(const std::set<QString>& names) {
    return QStringLiteral("{") + QStringList(names.begin(), names.end()).join(QStringLiteral(", ")) +
           QStringLiteral("}");
}

// Both conditions must hold for the same encoder: a verified H.264 encoder does not make HEVC
// count as verified.
bool verifiedOfCodec(const std::vector<HardwareEncoder>& encoders, const std::set<QString>& verified,
                     const char* codec) {
    return std::any_of(encoders.begin(), encoders.end(), [&](const HardwareEncoder& encoder) {
        return encoder.codec == QLatin1String(codec) && verified.contains(encoder.name);
    });
}

bool listsCodec(const std::vector<HardwareEncoder>& decoders, const char* codec) {
    return std::any_of(decoders.begin(), decoders.end(),
                       [&](const HardwareEncoder& decoder) { return decoder.codec == QLatin1String(codec); });
}

}  // namespace

std::vector<HardwareEncoder> parseHardwareEncoders(const QString& listing) {
    return parseListing(listing, hardwareEncoderTable());
}

std::vector<HardwareEncoder> parseHardwareDecoders(const QString& listing) {
    return parseListing(listing, hardwareDecoderTable());
}

// Listed encoders outweigh the adapter name, and the vendor order breaks ties: with both NVIDIA
// and Intel encoders listed, the answer is nvidia whatever the adapter is called.
GpuVendor detectPrimaryVendor(const std::vector<HardwareEncoder>& encoders, const std::optional<QString>& adapterName) {
    for (const GpuVendor vendor : {GpuVendor::nvidia, GpuVendor::intel, GpuVendor::amd}) {
        if (std::any_of(encoders.begin(), encoders.end(),
                        [vendor](const HardwareEncoder& encoder) { return encoder.vendor == vendor; })) {
            return vendor;
        }
    }
    // Reached only when no listed encoder belongs to one of the three vendors. A missing name
    // becomes empty text, which contains none of the words and so ends at none.
    const QString name = adapterName.value_or(QString()).toLower();
    const auto any = [&name](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&name](const char* word) { return name.contains(QLatin1String(word)); });
    };
    if (any({"nvidia", "geforce", "rtx", "gtx"})) return GpuVendor::nvidia;
    if (any({"intel", "iris", "uhd"})) return GpuVendor::intel;
    if (any({"amd", "radeon", "vega"})) return GpuVendor::amd;
    return GpuVendor::none;
}

// The names are sorted so that a mere change in listing order keeps the signature. Encoders
// hevc_nvenc and h264_nvenc on adapter "X" give "X|h264_nvenc,hevc_nvenc"; with no adapter and no
// encoders it is "none|".
QString hardwareSignature(const std::optional<QString>& adapterName, const std::vector<HardwareEncoder>& encoders) {
    QStringList names;
    for (const HardwareEncoder& encoder : encoders) names << encoder.name;
    names.sort();
    return adapterName.value_or(QStringLiteral("none")) + QLatin1Char('|') + names.join(QLatin1Char(','));
}

QStringList validationEncodeArguments(const QString& encoder) {
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                          QStringLiteral("error")};
    const bool vaapi = encoder.contains(QLatin1String("vaapi"));
    // The hwupload filter below needs a device to upload to, and this option supplies it.
    if (vaapi) arguments << QStringLiteral("-vaapi_device") << QStringLiteral("/dev/dri/renderD128");
    // The input is a generated black picture, so the probe needs no media file. At the source's
    // default 25 frames a second, 0.04 seconds is one frame, and the frame limit caps the output
    // at one as well.
    arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
              << QStringLiteral("color=black:s=320x240:d=0.04") << QStringLiteral("-frames:v") << QStringLiteral("1");
    // VAAPI encoders take frames that lie in GPU memory, so the generated frame is converted to
    // nv12 and uploaded first.
    if (vaapi) arguments << QStringLiteral("-vf") << QStringLiteral("format=nv12,hwupload");
    // The null muxer discards the encoded data; the exit code is the only result the probe needs.
    arguments << QStringLiteral("-c:v") << encoder << QStringLiteral("-f") << QStringLiteral("null")
              << QStringLiteral("-");
    return arguments;
}

std::set<QString> validateHardwareEncoders(const ProcessRunner& runner, const QString& ffmpeg,
                                           const std::vector<HardwareEncoder>& encoders) {
    std::set<QString> passed;
    for (const HardwareEncoder& encoder : encoders) {
        ProcessRequest request(ffmpeg, validationEncodeArguments(encoder.name), kValidationLimit);
        request.tracked = true;
        const ProcessResult result = runner.run(request);
        // Each `continue` moves on to the next encoder, so one failure leaves out that encoder
        // alone and the others are still tried.
        switch (result.status) {
            case ProcessStatus::Finished:
                if (result.exitCode == 0) {
                    passed.insert(encoder.name);
                    continue;
                }
                qInfo().noquote() << QStringLiteral("GpuCapabilityService: %1 FAILED validation (exit %2)")
                                         .arg(encoder.name)
                                         .arg(result.exitCode);
                continue;
            case ProcessStatus::TimedOut:
                // A stalled encoder counts as a failed one; the runner has stopped it.
                qInfo().noquote()
                    << QStringLiteral("GpuCapabilityService: %1 FAILED validation (exit 1)").arg(encoder.name);
                continue;
            case ProcessStatus::FailedToStart:
            case ProcessStatus::Crashed:
            case ProcessStatus::Cancelled:
                qInfo().noquote() << QStringLiteral("GpuCapabilityService: %1 validation error: %2")
                                         .arg(encoder.name, result.errorMessage);
                continue;
        }
    }
    return passed;
}

GpuCapabilityReport scanGpuCapabilities(const GpuScanTools& tools, const ProcessRunner& runner,
                                        SettingsStore& settings) {
    const std::optional<QString> ffmpeg = tools.findFfmpeg();
    if (!ffmpeg) return GpuCapabilityReport::empty();
    try {
        // The two listings and the adapter query run side by side.
        QString encoderListing;
        QString decoderListing;
        std::optional<QString> adapterName;
        // Written only by the decoder thread and read only after it has been joined, so it needs
        // no lock.
        std::exception_ptr failure;
        {
            // The threads write to locals captured by reference. Their destructors join at the end
            // of this block, so the results are complete before they are read, and the locals
            // outlive the threads even when the encoder listing throws.
            std::jthread decoders([&] {
                // An exception that left a thread's function would end the program, so it is
                // stored and thrown again on the scanning thread.
                try {
                    decoderListing = runListing(runner, *ffmpeg, QStringLiteral("-decoders"));
                } catch (...) {
                    failure = std::current_exception();
                }
            });
            std::jthread adapter([&] { adapterName = tools.readGpuName(); });
            encoderListing = runListing(runner, *ffmpeg, QStringLiteral("-encoders"));
        }
        // From here the outer handler treats a failed decoder listing like a failed encoder
        // listing.
        if (failure) std::rethrow_exception(failure);

        GpuCapabilityReport report;
        report.encoders = parseHardwareEncoders(encoderListing);
        report.decoders = parseHardwareDecoders(decoderListing);
        report.gpuName = adapterName;
        report.primaryVendor = detectPrimaryVendor(report.encoders, adapterName);
        report.svtAv1 = encoderListing.contains(QLatin1String("libsvtav1"));
        for (const QString& name : knownSoftwareEncoders()) {
            if (encoderListing.contains(name)) report.softwareEncoders.insert(name);
        }
        const QString signature = hardwareSignature(adapterName, report.encoders);
        // A hit spares a test encode per listed encoder. A stored empty set is a hit too: it means
        // that nothing passed on this hardware.
        if (auto cached = loadValidationCache(settings, signature)) {
            report.verified = std::move(*cached);
            qInfo().noquote() << QStringLiteral("GpuCapabilityService: %1 listed, %2 verified (cached — hardware unchanged)")
                                     .arg(report.encoders.size())
                                     .arg(report.verified.size());
        } else {
            report.verified = validateHardwareEncoders(runner, *ffmpeg, report.encoders);
            saveValidationCache(settings, signature, report.verified);
            qInfo().noquote() << QStringLiteral("GpuCapabilityService: %1 listed, %2 verified (fresh probe): %3")
                                     .arg(report.encoders.size())
                                     .arg(report.verified.size())
                                     .arg(setText(report.verified));
        }
        // These flags need the final `verified` set, whichever branch filled it. The decoder flags
        // below rest on the listing alone, since decoders are not probed.
        report.av1Enc = verifiedOfCodec(report.encoders, report.verified, "av1");
        report.hevcEnc = verifiedOfCodec(report.encoders, report.verified, "hevc");
        report.av1Dec = listsCodec(report.decoders, "av1");
        report.hevcDec = listsCodec(report.decoders, "hevc");
        report.scannedAt = QDateTime::currentDateTime();
        return report;
    } catch (const std::exception& error) {
        qInfo().noquote() << QStringLiteral("GpuCapabilityService: scan failed: %1").arg(QString::fromUtf8(error.what()));
        return GpuCapabilityReport::empty();
    }
}

}  // namespace vlx
