/*
 * Gathers the facts about speech models and the graphics card in one blocking read, and turns such
 * facts into the words shown to the user. readSpeechModelsOverview starts from readGpuFacts and
 * adds the catalogue's profiles, the installed set and the backends that open. A failure to read
 * the installed set is kept as text beside the other facts and does not end the read. The text
 * functions need only a profile or a finished overview, so they can be called again without a new
 * read.
 */
#include "app/subtitles/speech/speech_models_overview.h"

#include "app/core/process_runner.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

SpeechModelsOverview readGpuFacts(std::optional<int> videoMemoryMb, const GpuVendorCheck& vendorNamed,
                                  std::stop_token stop, const GpuFactFiles& files) {
    SpeechModelsOverview facts;
    facts.guard = WhisperBackendGuard(files.guard).readState();
    const auto verdicts = readProbeVerdicts(files.probe);
    // Verdicts hold only for the graphics stack and speech library they were probed with. When the
    // fingerprint differs, `verdicts` stays empty, as if nothing had been probed.
    if (verdicts && verdicts->fingerprint == probeFingerprint(gpuFingerprintText(), speechNativesVersion())) {
        facts.verdicts = verdicts;
    }
    // Known video memory also settles hasGpu below: the vendor check, which may block, is then not
    // called at all.
    facts.gpu.videoMemoryMb = videoMemoryMb;
    // A listed display device is no proof of a GPU (a virtual adapter is
    // one); the capability report has tested the encoders it names.
    facts.gpu.hasGpu = videoMemoryMb.has_value() || (vendorNamed && vendorNamed(stop));
    return facts;
}

SpeechModelsOverview readSpeechModelsOverview(const ModelStore& store, const CuratedModels& catalogue,
                                              const ProcessRunner& runner, const GpuVendorCheck& vendorNamed,
                                              std::stop_token stop) {
    SpeechModelsOverview overview = readGpuFacts(videoMemoryMbOfThisRun(runner), vendorNamed, stop);
    overview.asrProfiles = catalogue.profilesForRole(ModelRole::asr);
    // On an error `installed` stays empty, and with it `packaged`, which takes only installed
    // profiles.
    if (auto installed = installedAsrSet(store, catalogue)) {
        overview.installed = std::move(*installed);
    } else {
        overview.installedError = installed.error();
    }
    overview.installDates = installDates(store, catalogue);
    for (const ModelProfile& profile : overview.asrProfiles) {
        const auto name = profile.primaryFileName();
        // Where a downloaded copy would lie: the models folder, the profile id, the file name.
        // Without a file name the path ends at the folder, which isFile() rejects.
        const QString downloaded = QDir(store.modelsRoot).filePath(profile.profileId + u'/' + name.value_or(QString()));
        // A downloaded copy takes precedence: a profile that is both packaged and downloaded is
        // not listed as packaged, and so not as read only.
        if (overview.installed.count(profile.profileId) > 0 && store.packagedModels.count(profile.profileId) > 0 &&
            !QFileInfo(downloaded).isFile()) {
            overview.packaged.insert(profile.profileId);
        }
    }
    overview.available = availableWhisperBackends();
    return overview;
}

ModelTier displayTier(const ModelProfile& profile) {
    // The size in units of 1024³ bytes; the estimate is used only when no exact size is known.
    const double size = static_cast<double>(profile.sizeBytes.value_or(profile.sizeEstimateBytes)) / 1073741824.0;
    const qint64 vram = profile.minVramGb;
    ModelTier resource = ModelTier::essentials;
    // Either measure alone is enough, tested from the highest tier down. A size of 2.0 without a
    // video memory minimum gives `recommended`; the same size with a minimum of 4 GB gives
    // `powerUser`.
    if (vram >= 8 || size >= 4.0) {
        resource = ModelTier::maximum;
    } else if (vram >= 4 || size >= 3.5) {
        resource = ModelTier::powerUser;
    } else if (size >= 1.2) {
        resource = ModelTier::recommended;
    }
    // The comparison goes by the order of the ModelTier values, so that order matters. Size and
    // memory can raise the declared tier but not lower it.
    return std::max(resource, profile.tier);
}

QString formatModelSize(qint64 bytes) {
    if (bytes < 1) return QStringLiteral("0 B");
    static const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int index = 0;
    // Index 4 is the last unit, so larger values stay in TB with a growing number and the array is
    // not overrun.
    while (value >= 1024.0 && index < 4) {
        value /= 1024.0;
        ++index;
    }
    // Fewer decimals as the number grows, for about three digits in all: 1536 bytes give "1.50
    // KB", 15 MB gives "15.0 MB" and 300 MB gives "300 MB".
    const int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
    return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QString::fromLatin1(units[index]));
}

QString modelSizeText(const ModelProfile& profile) {
    return formatModelSize(profile.totalBytes()) +
           (profile.sizeIsEstimate() ? QStringLiteral(" (estimated)") : QString());
}

QString modelNeedsText(const ModelProfile& profile) {
    if (profile.minVramGb > 0) return QStringLiteral("needs a GPU with %1 GB+ VRAM").arg(profile.minVramGb);
    if (profile.recommendedVramGb < 1) return QStringLiteral("runs on CPU (%1 GB+ RAM)").arg(profile.minRamGb);
    return QStringLiteral("CPU OK · best with %1 GB+ VRAM").arg(profile.recommendedVramGb);
}

QString licenceName(const QString& license, LicenceWording wording) {
    QString text = license.trimmed();
    if (text.isEmpty()) return QStringLiteral("see model page");
    if (wording == LicenceWording::addModelCard) {
        // "mit" becomes "MIT", while "apache-2.0" has ten characters and only gets its first
        // letter raised.
        if (text.size() <= 9) return text.toUpper();
        text[0] = text.at(0).toUpper();
        return text;
    }
    // Only a short name written wholly in lower case is raised as a whole; one with capitals of
    // its own keeps its spelling.
    if (text.size() < 10 && text == text.toLower()) return text.toUpper();
    if (text.at(0) >= u'a' && text.at(0) <= u'z') text[0] = text.at(0).toUpper();
    return text.replace(QStringLiteral("apache-"), QStringLiteral("Apache "));
}

WhisperBackendSet usableGpuBackends(const WhisperBackendSet& working, const WhisperBackendSet& blocked) {
    WhisperBackendSet usable;
    for (const WhisperBackend backend : working) {
        // Besides the processor, DirectML does not count as usable here either. engineStatusText
        // calls whatever is not CUDA "Vulkan", so another backend let through here needs a name
        // there.
        if (backend == WhisperBackend::cpu || backend == WhisperBackend::directML) continue;
        if (!containsBackend(blocked, backend)) usable.push_back(backend);
    }
    return usable;
}

QString engineStatusText(const SpeechModelsOverview& overview) {
    if (!overview.gpu.hasGpu) {
        return QStringLiteral(
            "No graphics card found. Transcription runs on the processor and is slower, so the "
            "smaller models are recommended.");
    }
    // Not probed yet is told apart from probed with nothing usable, which follows below; only the
    // latter advises smaller models.
    if (!overview.verdicts) {
        return QStringLiteral(
            "Graphics card found. The first subtitle generation checks whether the speech engine "
            "can use it.");
    }
    const WhisperBackendSet usable = usableGpuBackends(overview.verdicts->working, overview.guard.blocked);
    // The same test as in effectiveGpuInfo, so this text and the recommended model agree.
    if (usable.empty()) {
        return QStringLiteral(
            "Runs on the processor: this graphics card cannot run the speech engine, so "
            "transcription is slower and the smaller models are recommended.");
    }
    QStringList names;
    for (const WhisperBackend backend : usable) {
        names << (backend == WhisperBackend::cuda ? QStringLiteral("CUDA") : QStringLiteral("Vulkan"));
    }
    QString memory;
    // 6144 MiB reads " with 6.0 GB of video memory". When the amount is unknown the text stays
    // empty and the sentence closes without it.
    if (overview.gpu.videoMemoryMb) {
        memory = QStringLiteral(" with %1 GB of video memory").arg(*overview.gpu.videoMemoryMb / 1024.0, 0, 'f', 1);
    }
    return QStringLiteral("Runs on the graphics card (%1)%2, so the larger models are practical.")
        .arg(names.join(QStringLiteral(", ")), memory);
}

}  // namespace vlx
