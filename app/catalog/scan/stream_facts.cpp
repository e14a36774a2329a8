#include "app/catalog/scan/stream_facts.h"

#include "app/core/json.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vlx {
namespace {

constexpr std::chrono::seconds kMeasureTimeLimit{30};
constexpr int kFewestMeasuredFrames = 8;

bool isAttachedPicture(const Json& stream) {
    const auto disposition = stream.find("disposition");
    if (disposition == stream.end() || !disposition->is_object()) return false;
    const auto flag = disposition->find("attached_pic");
    if (flag == disposition->end()) return false;
    if (flag->is_boolean()) return flag->get<bool>();
    return flag->is_number() && flag->get<double>() == 1;
}

bool hasCodecType(const Json& stream, const char* type) {
    const auto found = stream.find("codec_type");
    return found != stream.end() && found->is_string() && found->get<std::string>() == type;
}

std::optional<double> rateOf(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    bool numeratorOk = false;
    const double numerator = parts[0].trimmed().toDouble(&numeratorOk);
    if (!numeratorOk || numerator <= 0) return std::nullopt;
    if (parts.size() == 1) return numerator;
    if (parts.size() != 2) return std::nullopt;
    bool denominatorOk = false;
    const double denominator = parts[1].trimmed().toDouble(&denominatorOk);
    // A negative denominator would give a negative rate, as useless as none.
    if (!denominatorOk || denominator <= 0) return std::nullopt;
    return numerator / denominator;
}

}  // namespace

StreamTable streamTableOf(const Json& object) {
    StreamTable table;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Json& value = it.value();
        const QString key = QString::fromStdString(it.key());
        if (value.is_string()) {
            table.insert(key, QString::fromStdString(value.get<std::string>()));
        } else if (value.is_number() || value.is_boolean()) {
            table.insert(key, QString::fromStdString(value.dump()));
        }
    }
    return table;
}

namespace {

// The first stream of that type, cover art left out; none without one.
const Json* firstStreamOf(const Json& probe, const char* type) {
    const auto streams = probe.find("streams");
    if (streams == probe.end() || !streams->is_array()) return nullptr;
    for (const Json& stream : *streams) {
        if (stream.is_object() && hasCodecType(stream, type) && !isAttachedPicture(stream)) return &stream;
    }
    return nullptr;
}

}  // namespace

const Json* firstVideoStream(const Json& probe) {
    return firstStreamOf(probe, "video");
}

StreamFacts pickStreamFacts(const Json& probe) {
    StreamFacts facts;
    if (const Json* video = firstVideoStream(probe)) facts.video = streamTableOf(*video);
    if (const Json* audio = firstStreamOf(probe, "audio")) facts.audio = streamTableOf(*audio);
    if (const auto format = probe.find("format"); format != probe.end() && format->is_object()) {
        facts.format = streamTableOf(*format);
    }
    return facts;
}

std::optional<double> readFrameRate(const StreamTable& video) {
    for (const char* key : {"avg_frame_rate", "r_frame_rate"}) {
        const QString value = video.value(QLatin1String(key));
        if (value.isEmpty()) continue;
        if (const auto rate = rateOf(value)) return rate;
    }
    return std::nullopt;
}

std::optional<double> frameRateFromFrameTimes(const QByteArray& output) {
    std::vector<double> times;
    for (const QString& line : QString::fromUtf8(output).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        bool ok = false;
        const double time = line.section(QLatin1Char(','), 0, 0).trimmed().toDouble(&ok);
        if (ok) times.push_back(time);
    }
    if (times.size() < kFewestMeasuredFrames) return std::nullopt;
    std::sort(times.begin(), times.end());
    const double span = times.back() - times.front();
    if (span <= 0) return std::nullopt;
    const double rate = static_cast<double>(times.size() - 1) / span;
    if (rate < 1 || rate > 480) return std::nullopt;
    return rate;
}

std::optional<double> measureFrameRate(const ProcessRunner& runner, const QString& ffprobe, const QString& path) {
    const ProcessRequest request(
        ffprobe,
        QStringList{QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-select_streams"),
                    QStringLiteral("v:0"), QStringLiteral("-read_intervals"), QStringLiteral("%+3"),
                    QStringLiteral("-show_entries"), QStringLiteral("frame=pts_time"), QStringLiteral("-of"),
                    QStringLiteral("csv=p=0")} +
            localInput(path),
        kMeasureTimeLimit);
    const ProcessResult result = runner.run(request);
    if (!result.succeeded()) {
        const QString error = result.status == ProcessStatus::Finished
                                  ? QStringLiteral("ffprobe ended with code %1").arg(result.exitCode)
                                  : result.errorMessage;
        qWarning().noquote() << QStringLiteral("QualityAnalysisService: frame-rate read failed for %1: %2").arg(path, error);
        return std::nullopt;
    }
    return frameRateFromFrameTimes(result.standardOutput);
}

StreamSummary summarizeStreams(const Json& probe) {
    StreamSummary summary;
    if (const auto streams = probe.find("streams"); streams != probe.end() && streams->is_array()) {
        summary.videoStreamCount = static_cast<int>(std::count_if(streams->begin(), streams->end(), [](const Json& s) {
            return s.is_object() && hasCodecType(s, "video") && !isAttachedPicture(s);
        }));
    }
    if (const auto format = probe.find("format"); format != probe.end() && format->is_object()) {
        bool ok = false;
        const double duration = streamTableOf(*format).value(QStringLiteral("duration")).trimmed().toDouble(&ok);
        // A negative or endless length is no length a check could compare with.
        if (ok && std::isfinite(duration) && duration >= 0) summary.durationSeconds = duration;
    }
    summary.inventory = parseTrackList(probe);
    return summary;
}

std::optional<double> readFfmpegDuration(const QString& line) {
    static const QRegularExpression pattern(QStringLiteral(R"(Duration:\s*(\d+):(\d+):([\d.]+))"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch()) return std::nullopt;
    // A part that does not parse (a stray "1.2.3") counts as nothing.
    return match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60 + match.captured(3).toDouble();
}

}  // namespace vlx
