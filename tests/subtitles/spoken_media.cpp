#include "tests/subtitles/spoken_media.h"

#include "app/core/process_runner.h"
#include "app/subtitles/files/subtitle_cues.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <random>

namespace vlx::test {

namespace {

constexpr int kRate = 22050;  // espeak-ng's own rate

const QStringList& sentences() {
    static const QStringList list{
        QStringLiteral("Where did you put the keys to the old car"),
        QStringLiteral("I told you already, they are on the kitchen table"),
        QStringLiteral("We should leave before the rain starts"),
        QStringLiteral("Nobody in this town remembers the winter of the flood"),
        QStringLiteral("Bring the lantern, it gets dark early here"),
        QStringLiteral("That is not what the captain said"),
        QStringLiteral("Listen carefully"),
        QStringLiteral("The train to the coast leaves at seven"),
        QStringLiteral("You never asked me what I wanted"),
        QStringLiteral("Stop right there"),
        QStringLiteral("Have you seen my brother this morning"),
        QStringLiteral("The letter arrived three days late"),
        QStringLiteral("Maybe we can fix it tomorrow"),
        QStringLiteral("Quiet, someone is coming up the stairs"),
        QStringLiteral("I am not afraid of the dark"),
        QStringLiteral("Open the window, it is far too warm in here"),
    };
    return list;
}

// The 16-bit samples of espeak-ng's WAV output, header skipped.
std::vector<qint16> spokenSamples(const QString& text) {
    static QHash<QString, std::vector<qint16>> made;
    if (auto found = made.constFind(text); found != made.constEnd()) return *found;
    ProcessRequest request(QStringLiteral("/usr/bin/espeak-ng"), {QStringLiteral("--stdout"), text},
                           std::chrono::seconds(30));
    const ProcessResult result = ProcessRunner().run(request);
    std::vector<qint16> samples;
    const QByteArray& wav = result.standardOutput;
    const qsizetype data = wav.indexOf("data");
    if (!result.succeeded() || data < 0) return samples;
    const qsizetype from = data + 8;
    samples.resize(static_cast<std::size_t>((wav.size() - from) / 2));
    std::memcpy(samples.data(), wav.constData() + from, samples.size() * 2);
    made.insert(text, samples);
    return samples;
}

// First and last sample louder than the bed could ever be.
std::pair<std::size_t, std::size_t> voicedSpan(const std::vector<qint16>& samples) {
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 1500) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

QByteArray wavBytes(const std::vector<qint16>& samples) {
    QByteArray out;
    const auto put32 = [&](quint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](quint16 v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<quint32>(samples.size() * 2);
    out.append("RIFF");
    put32(36 + bytes);
    out.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.append("data");
    put32(bytes);
    out.append(reinterpret_cast<const char*>(samples.data()), bytes);
    return out;
}

}  // namespace

std::optional<SpokenMedia> makeSpokenMedia(const QString& folder, const QString& name, double seconds,
                                           SpeechBed bed, unsigned seed, double gap) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spacing(gap, gap + 5.0);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sentences().size()) - 1);
    std::normal_distribution<double> hiss(0.0, 300.0);

    const auto total = static_cast<std::size_t>(seconds * kRate);
    std::vector<double> mix(total, 0.0);
    for (std::size_t i = 0; i < total; ++i) {
        mix[i] = bed == SpeechBed::tone ? 400.0 * std::sin(2 * M_PI * 440.0 * double(i) / kRate) : hiss(random);
    }
    SpokenMedia media;
    media.duration = seconds;
    double at = 2.0;
    while (true) {
        const QString text = sentences()[pick(random)];
        const std::vector<qint16> voice = spokenSamples(text);
        if (voice.empty()) return std::nullopt;
        const auto [first, last] = voicedSpan(voice);
        const auto place = static_cast<std::size_t>(at * kRate);
        if (place + voice.size() >= total) break;
        for (std::size_t i = 0; i < voice.size(); ++i) mix[place + i] += voice[i];
        media.lines.push_back({double(place + first) / kRate, double(place + last) / kRate, text});
        at = std::max(media.lines.back().end + 0.4, media.lines.back().start + spacing(random));
    }
    std::vector<qint16> samples(total);
    for (std::size_t i = 0; i < total; ++i) samples[i] = static_cast<qint16>(std::clamp(mix[i], -32767.0, 32767.0));

    const QString wav = QDir(folder).filePath(name + QStringLiteral(".wav"));
    QFile file(wav);
    if (!file.open(QIODevice::WriteOnly) || file.write(wavBytes(samples)) < 0) return std::nullopt;
    file.close();
    media.path = QDir(folder).filePath(name + QStringLiteral(".mkv"));
    ProcessRequest encode(QStringLiteral("/usr/bin/ffmpeg"),
                          {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                           QStringLiteral("-i"), wav, QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                           QStringLiteral("64k"), media.path},
                          std::chrono::seconds(120));
    const bool encoded = ProcessRunner().run(encode).succeeded();
    QFile::remove(wav);
    if (!encoded) return std::nullopt;
    return media;
}

QString srtOfLines(const std::vector<SpokenLine>& lines, const std::function<double(double)>& timing) {
    QString srt;
    int index = 0;
    for (const SpokenLine& line : lines) {
        const double start = timing(line.start);
        const double end = timing(line.end);
        if (start < 0) continue;
        srt += QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                   .arg(++index)
                   .arg(formatSrtTime(std::llround(start * 1000)), formatSrtTime(std::llround(end * 1000)), line.text);
    }
    return srt;
}

}  // namespace vlx::test
