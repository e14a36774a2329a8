/*
 * Reads facts about the graphics cards from the system: an identity of cards and drivers, and the
 * size of the video memory. The identity comes from files under the DRM folder and the kernel's
 * module folder, the memory from running nvidia-smi. Both have a form that asks once per process
 * and keeps the answer, so a driver changed while the program runs is noticed after a restart.
 */
#include "app/subtitles/speech/gpu_facts.h"

#include "app/core/file_hash.h"
#include "app/core/process_runner.h"
#include "app/subtitles/speech/download_url_guard.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vlx {
namespace {

QString fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Reads at most 64 KiB; a file that cannot be opened gives empty text, like an empty one.
    return QString::fromUtf8(file.read(64 * 1024));
}

QString ueventValue(const QString& uevent, const QString& key) {
    for (const QString& line : nonEmptyLines(uevent)) {
        if (line.startsWith(key + u'=')) return line.mid(key.size() + 1);
    }
    return {};
}

}  // namespace

GpuFingerprint readGpuFingerprint(const QString& drmRoot) {
    static const QRegularExpression cardName(QStringLiteral("^card[0-9]+$"));
    QStringList lines;
    for (const QString& card : QDir(drmRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        // The folder also lists connectors such as card0-DP-1, which the anchored pattern leaves
        // out.
        if (!cardName.match(card).hasMatch()) continue;
        const QString device = QDir(drmRoot).filePath(card + QStringLiteral("/device"));
        const QString uevent = fileText(device + QStringLiteral("/uevent"));
        const QString pciId = ueventValue(uevent, QStringLiteral("PCI_ID"));
        const QString driver = ueventValue(uevent, QStringLiteral("DRIVER"));
        if (pciId.isEmpty() && driver.isEmpty()) continue;
        QString version = fileText(QStringLiteral("/sys/module/%1/version").arg(driver)).trimmed();
        if (driver == QLatin1String("nvidia") && version.isEmpty()) {
            version = nonEmptyLines(fileText(QStringLiteral("/proc/driver/nvidia/version"))).value(0);
        }
        // Without a version the trailing space is trimmed, leaving "id|driver".
        lines << QStringLiteral("%1|%2 %3").arg(pciId, driver, version).trimmed();
    }
    if (lines.isEmpty()) return GpuFingerprint{QStringLiteral("unknown"), {}};
    // Sorted before hashing, so cards numbered differently after a boot give the same fingerprint.
    lines.sort();
    return GpuFingerprint{sha256HexDigest(lines.join(QLatin1Char('|')).toUtf8()).left(32), lines};
}

QString gpuFingerprintText() {
    static const QString text = readGpuFingerprint().fingerprint;
    return text;
}

std::optional<int> readVideoMemoryMb(const ProcessRunner& runner, const QStringList& folders) {
    // The driver installs it in a system folder; one found through PATH could be anyone's.
    const std::optional<QString> nvidiaSmi = platform::systemProgramPath(QStringLiteral("nvidia-smi"), folders);
    if (!nvidiaSmi) return std::nullopt;
    const ProcessResult result = runner.run(ProcessRequest(
        *nvidiaSmi, {QStringLiteral("--query-gpu=memory.total"), QStringLiteral("--format=csv,noheader,nounits")},
        std::chrono::seconds(5)));
    if (!result.succeeded()) return std::nullopt;
    bool number = false;
    // One line is printed per card and the first is taken; no output gives an empty string, which
    // fails the conversion and ends as none.
    const int megabytes = nonEmptyLines(QString::fromUtf8(result.standardOutput)).value(0).toInt(&number);
    if (!number) return std::nullopt;
    return megabytes;
}

KeptVideoMemory::KeptVideoMemory(QStringList folders) : folders_(std::move(folders)) {}

// The first caller runs the query; one arriving meanwhile gets none at once instead of waiting. A
// failed query is kept as well and not repeated.
std::optional<int> KeptVideoMemory::read(const ProcessRunner& runner) {
    {
        const std::lock_guard lock(mutex_);
        if (reading_ == Reading::done) return answer_;
        if (reading_ == Reading::running) return std::nullopt;
        reading_ = Reading::running;
    }
    // Runs without the lock, as the program may take up to 5 seconds and would hold up other
    // callers for that long.
    const std::optional<int> answer = readVideoMemoryMb(runner, folders_);
    const std::lock_guard lock(mutex_);
    answer_ = answer;
    reading_ = Reading::done;
    return answer_;
}

// The runner matters only for the call that does the query; later ones get the kept answer.
std::optional<int> videoMemoryMbOfThisRun(const ProcessRunner& runner) {
    static KeptVideoMemory kept;
    return kept.read(runner);
}

}  // namespace vlx
