/*
 * Produces the wording for shrinking and converting video: target codec descriptions, GPU banners
 * and hints, savings lines, profile labels and queue notices. The functions compute text from the
 * estimates, reports and profiles passed in and change none of them; the one thing kept between
 * calls is a constant codec table. Hints about encoders need a capability report, and without one
 * they come back empty. Several texts are fragments with a leading space or separator, made to be
 * appended to another text.
 */
#include "app/media/transcode/shrink_convert_texts.h"

#include "app/core/error_wording.h"
#include "app/core/formatters.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/transcode_analysis_controller.h"

#include <algorithm>
#include <array>

namespace vlx {

namespace {

QString pluralFiles(qint64 n) {
    return n == 1 ? QStringLiteral("file") : QStringLiteral("files");
}

// Accepts both names of each codec in any letter case: avc is H.264 and h265 is HEVC.
bool isH264OrHevc(const QString& codec) {
    const QString lower = codec.toLower();
    return lower == u"h264" || lower == u"avc" || lower == u"hevc" || lower == u"h265";
}

}  // namespace

std::span<const TargetCodecInfo> targetCodecTable() {
    // The keys must stay lower case, since targetCodecInfo lowers its input before comparing. The
    // array size must match the rows: with a larger size the spare entries would be blank and
    // still be listed.
    static const std::array<TargetCodecInfo, 3> table{{
        {QStringLiteral("hevc"), QStringLiteral("HEVC / H.265"),
         QStringLiteral("Half the size of H.264 — plays on most modern devices"),
         QStringLiteral("Same picture quality as H.264 in roughly half the space. Supported by most TVs and streaming "
                        "devices from ~2016 on; a few older browsers and budget devices still need the server to "
                        "convert it on the fly. The safe space-saver for most libraries.")},
        {QStringLiteral("av1"), QStringLiteral("AV1"), QStringLiteral("Smallest files — newest devices only"),
         QStringLiteral("The newest codec — files come out smallest, around half of HEVC-era sizes for the same "
                        "quality. Playback support is still rolling out: recent TVs, phones, and browsers handle it, "
                        "older hardware forces a conversion. Best when your players are new and storage is tight.")},
        {QStringLiteral("h264"), QStringLiteral("H.264"), QStringLiteral("Plays on everything — biggest files"),
         QStringLiteral("The universal standard. Every TV, phone, browser, and media server made in the last 15 years "
                        "plays it without converting. Pick it for maximum compatibility, not for saving space — it "
                        "makes the largest files of the three.")},
    }};
    return table;
}

std::optional<TargetCodecInfo> targetCodecInfo(const std::optional<QString>& codec) {
    if (!codec) return std::nullopt;
    QString key = codec->toLower();
    // Other names are folded into the table's keys, so "H265" becomes "h265" and then finds the
    // "hevc" row. A codec without a row, such as vp9, gives none.
    if (key == u"avc") key = QStringLiteral("h264");
    if (key == u"h265") key = QStringLiteral("hevc");
    for (const TargetCodecInfo& info : targetCodecTable()) {
        if (info.key == key) return info;
    }
    return std::nullopt;
}

QString gpuDisplayName(const GpuCapabilityReport& report) {
    // An empty adapter name counts as missing, and the vendor's name in capitals stands in for it.
    if (report.gpuName && !report.gpuName->isEmpty()) return *report.gpuName;
    return gpuVendorName(report.primaryVendor).toUpper();
}

GpuBanner gpuBannerFor(const GpuCapabilityReport& report) {
    // FFmpeg builds list the hardware encoders they were built with, graphics
    // card or not: a vendor counts once an adapter was found or one of its
    // encoders worked.
    const bool hasGpu = report.primaryVendor != GpuVendor::none && (report.gpuName || !report.verified.empty());
    // With nothing verified, `hasGpu` can only be true because an adapter name was reported, so
    // this banner means a card was found but none of its encoders worked.
    if (hasGpu && report.verified.empty()) {
        return {QStringLiteral("GPU: %1 — no verified encoders").arg(gpuDisplayName(report)),
                QStringLiteral("FFmpeg lists hardware encoders but validation failed on all of them (driver or kernel "
                               "version mismatch is the usual cause). Transcodes will fall back to CPU-only software "
                               "encoders. Leave this here for now — if the CPU fallback is too slow, update your GPU "
                               "drivers and restart the app."),
                GpuBannerTone::warning};
    }
    QStringList encodings;
    if (report.hevcEnc) encodings << QStringLiteral("HEVC");
    if (report.av1Enc) encodings << QStringLiteral("AV1");
    // H.264 is added in every case, so the list is never empty: with HEVC but not AV1 the text
    // reads "HEVC / H.264 encoding available".
    encodings << QStringLiteral("H.264");
    const QString text = encodings.join(QStringLiteral(" / ")) + QStringLiteral(" encoding available");
    if (hasGpu) return {QStringLiteral("GPU: %1").arg(gpuDisplayName(report)), text, GpuBannerTone::success};
    return {QStringLiteral("No GPU detected — CPU encoding only"), text, GpuBannerTone::warning};
}

// The sentences begin with a space because targetDescription appends them directly to a
// description; without a report the description stands alone.
QString gpuSupportSentence(const std::optional<GpuCapabilityReport>& report, const QString& codec) {
    if (!report) return {};
    const std::optional<TargetCodecInfo> info = targetCodecInfo(codec);
    // A codec outside the table is shown in capitals, for example "vp9" as "VP9".
    const QString label = info ? info->label : codec.toUpper();
    switch (hwCodecSupportFor(*report, codec)) {
        case HwCodecSupport::verifiedHw:
            return QStringLiteral(" Your GPU (%1) hardware-accelerates %2 encoding.")
                .arg(gpuDisplayName(*report), label);
        case HwCodecSupport::driverUpdateMayEnable:
            return QStringLiteral(
                       " Your GPU supports %1 encoding, but the current driver doesn't expose it — updating "
                       "your graphics driver may enable hardware encoding. Until then it runs on the CPU "
                       "(much slower).")
                .arg(label);
        case HwCodecSupport::cpuOnly:
            // H.264 and HEVC take their wording from cpuEncodeNote, the same source encoderRowFor
            // uses for the row under a queue profile; other codecs get the general sentence below.
            if (isH264OrHevc(codec)) return QLatin1Char(' ') + cpuEncodeNote(codec).value_or(QString());
            return QStringLiteral(
                       " Your GPU can't hardware-encode %1, so jobs run on the CPU (much slower, same quality).")
                .arg(label);
        case HwCodecSupport::unavailable:
            return QLatin1Char(' ') + noEncoderMessage(codec);
    }
    // Each case above returns, so this line is reached only by a value outside them.
    return {};
}

// Uses the same support levels as gpuSupportSentence, so the short suffix and the long sentence
// agree for a given report and codec. Each suffix brings its own separator, to follow a codec's
// name.
QString targetPickerSuffix(const std::optional<GpuCapabilityReport>& report, const QString& codec) {
    if (!report) return {};
    switch (hwCodecSupportFor(*report, codec)) {
        case HwCodecSupport::verifiedHw:
            return QStringLiteral(" · GPU ✓");
        case HwCodecSupport::driverUpdateMayEnable:
            return QStringLiteral(" · needs driver update");
        case HwCodecSupport::cpuOnly:
            return QStringLiteral(" · no hardware encoder");
        case HwCodecSupport::unavailable:
            return QStringLiteral(" · unavailable on this computer");
    }
    return {};
}

QString targetDescription(const std::optional<QString>& targetCodec, const std::optional<GpuCapabilityReport>& report) {
    if (const std::optional<TargetCodecInfo> info = targetCodecInfo(targetCodec)) {
        // Reading through `targetCodec` is valid here because targetCodecInfo finds nothing for an
        // empty optional. No target, or one the table lacks, leads to the Auto text below.
        return info->description + gpuSupportSentence(report, *targetCodec);
    }
    return QStringLiteral(
        "Auto picks the best target per file — usually HEVC, or AV1 when the source is already HEVC. "
        "Resolution is never changed.");
}

std::optional<QString> targetCodecWarning(const std::optional<QString>& targetCodec,
                                          const std::optional<GpuCapabilityReport>& report) {
    // The order of the tests protects the last one, which reads through both optionals. Without a
    // report nothing is known against the codec, so no warning is given.
    if (!targetCodec || !report || canEncodeCodec(*report, *targetCodec)) return std::nullopt;
    return QStringLiteral(
               "%1 encoder isn't verified on this host (GPU probe failed and the software fallback is "
               "missing). Estimates are still shown, but queued jobs will fail.")
        .arg(targetCodec->toUpper());
}

QString tierBadge(const QString& tier) {
    const QString shown = tier == u"2160p" ? QStringLiteral("4K") : tier == u"sd" ? QStringLiteral("SD") : tier;
    // A single arg call fills both places, since Qt replaces each occurrence of the same marker:
    // "2160p" gives "4K stays 4K", while a tier such as "1080p" is shown as it is.
    return QStringLiteral("%1 stays %1").arg(shown);
}

QString tierLine(const ResolutionTierSummary& tier) {
    // The count fills the first marker, and the call with four strings then fills the other four
    // in one pass, so a percent sign inside a label is not taken for a marker.
    return QStringLiteral("%1 %2 (mostly %3) → %4: save ~%5")
        .arg(tier.fileCount)
        .arg(pluralFiles(tier.fileCount), codecLabel(tier.dominantSourceCodec), codecLabel(tier.targetCodec),
             formatByteSize(tier.savingsBytes));
}

std::optional<QString> alreadyInTargetNote(const std::vector<TranscodeEstimate>& candidates,
                                           const std::optional<QString>& targetCodec) {
    if (!targetCodec) return std::nullopt;
    // Files already in the target codec are recognised by the exact profile name "Passthrough", so
    // that name must stay the same wherever the estimates are made.
    const auto already = std::count_if(candidates.begin(), candidates.end(), [](const TranscodeEstimate& e) {
        return e.recommendedProfileName == u"Passthrough";
    });
    if (already < 1) return std::nullopt;
    // Counted apart from the files above, by the flag alone: a Passthrough estimate not flagged as
    // not worthwhile would appear in both numbers. Of 10 candidates with 4 Passthrough and 3
    // unflagged, the note names 4 and 3.
    const auto worthwhile = std::count_if(candidates.begin(), candidates.end(),
                                          [](const TranscodeEstimate& e) { return !e.notWorthwhile; });
    const QString target = codecLabel(targetCodec);
    const QString are = already == 1 ? QStringLiteral("file is") : QStringLiteral("files are");
    if (worthwhile > 0) {
        return QStringLiteral("%1 %2 already %3 — the %4 below would change.")
            .arg(already)
            .arg(are, target)
            .arg(worthwhile);
    }
    return QStringLiteral(
               "No savings predicted for this target — %1 %2 already %3 and re-encoding the rest would not "
               "shrink them.")
        .arg(already)
        .arg(are, target);
}

std::optional<QString> hardwareNoteLine(const std::vector<TranscodeEstimate>& candidates) {
    // Counts the presence of a hardware note, not its text, and no line appears when no candidate
    // has one.
    const auto noted = std::count_if(candidates.begin(), candidates.end(),
                                     [](const TranscodeEstimate& e) { return e.hardwareNote.has_value(); });
    if (noted < 1) return std::nullopt;
    return QStringLiteral(
               "%1 %2 could shrink further with AV1, but your graphics card has no AV1 encoder, so HEVC is "
               "recommended instead.")
        .arg(noted)
        .arg(pluralFiles(noted));
}

QString checkingAgainLine(int scanned) {
    // Only exactly 1 takes the singular, so a scan that has just begun reads "0 files".
    return QStringLiteral("Checking again… %1 %2 so far. The list updates when it finishes.")
        .arg(scanned)
        .arg(scanned == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

QString potentialSavingsText(const TranscodeAnalysisSummary& summary) {
    // The last percent sign is literal because no digit follows it; the share is rounded to one
    // decimal, so 41.27 is shown as 41.3%.
    return QStringLiteral("%1 (%2%)")
        .arg(formatByteSize(summary.totalSavingsBytes), QString::number(summary.totalSavingsPercent, 'f', 1));
}

QSet<QString> worthConvertingPaths(const std::vector<TranscodeEstimate>& candidates) {
    QSet<QString> paths;
    for (const TranscodeEstimate& estimate : candidates) {
        // Photos are left out even when converting them would pay. As the result is a set, a path
        // listed twice counts once.
        if (!estimate.notWorthwhile && estimate.kind != u"photo") paths.insert(estimate.filePath);
    }
    return paths;
}

bool anyCandidateToMeasure(const std::vector<TranscodeEstimate>& candidates) {
    // Stops at the first estimate that qualifies; an empty list gives false.
    return std::any_of(candidates.begin(), candidates.end(), &qualifiesForSampling);
}

QString profileCodecLabel(const TranscodeProfile& profile) {
    // Either sign of a plain copy is enough, the "copy" key or a missing target codec. This test
    // also guarantees that codecLabel below receives a codec.
    if (profile.videoCodecKey == u"copy" || !profile.targetVideoCodec) return QStringLiteral("Remux (no re-encode)");
    return codecLabel(profile.targetVideoCodec);
}

QString codecBlurb(const std::optional<QString>& codec) {
    // A missing codec becomes an empty string, matches no branch and ends with an empty blurb, as
    // does an unknown codec.
    const QString lower = codec.value_or(QString()).toLower();
    if (lower == u"h264" || lower == u"avc") return QStringLiteral("Most compatible — plays on almost anything.");
    if (lower == u"hevc" || lower == u"h265") {
        return QStringLiteral("About half the size of H.264; needs a fairly recent player.");
    }
    if (lower == u"av1") return QStringLiteral("Smallest files; newest codec, slowest to encode.");
    if (lower == u"vp9") return QStringLiteral("Web-friendly; smaller than H.264.");
    return {};
}

QString hiddenProfilesLine(int hidden) {
    // Noun and possessive both follow the count: 1 gives "profile" with "its", and other numbers
    // give "profiles" with "their".
    return QStringLiteral("%1 %2 hidden — this computer has no encoder for %3 codec.")
        .arg(hidden)
        .arg(hidden == 1 ? QStringLiteral("profile") : QStringLiteral("profiles"),
             hidden == 1 ? QStringLiteral("its") : QStringLiteral("their"));
}

QString formatEncodeTime(std::chrono::seconds duration) {
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(duration).count();
    // These are total minutes, not those past the hour, hence the subtraction in the last line:
    // 3725 s is 1 hour and 62 minutes, shown as "~1h 2m". Both casts round down, so 119 s reads
    // "~1m".
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
    if (minutes == 0) return QStringLiteral("~%1s").arg(duration.count());
    if (hours == 0) return QStringLiteral("~%1m").arg(minutes);
    return QStringLiteral("~%1h %2m").arg(hours).arg(minutes - 60 * hours);
}

QueueOutcomeNotice quickQueueNotice(const QString& fileName, const QString& profileName,
                                    const std::optional<EnqueueError>& refusal) {
    if (!refusal) {
        return {QStringLiteral("Queued for transcode"), QStringLiteral("%1 → %2").arg(fileName, profileName),
                QueueNoticeTone::success, std::nullopt};
    }
    // A failed store is a fault and not a decision about the file, so it gets the error tone and
    // also hands the raw message on in the last field. Other refusals show their message as it
    // stands, as a warning.
    if (refusal->reason == EnqueueRefusal::storeFailed) {
        return {QStringLiteral("Could not queue transcode"),
                withErrorDetail(QStringLiteral("Queue failed"), refusal->message), QueueNoticeTone::error,
                refusal->message};
    }
    return {QStringLiteral("Not queued"), refusal->message, QueueNoticeTone::warning, std::nullopt};
}

}  // namespace vlx
