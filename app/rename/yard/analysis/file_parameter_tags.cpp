#include "app/rename/yard/analysis/file_parameter_tags.h"

#include "app/core/json.h"
#include "app/core/process_runner.h"
#include "app/core/untrusted_json.h"
#include "app/library/scan/ffmpeg_tools.h"
#include "app/library/scan/file_kinds.h"
#include "app/library/scan/probe_runner.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QRegularExpression>

namespace vlx {
namespace {

// Tag names differ in case between containers ("TITLE" in FLAC, "title" in MP3).
std::optional<QString> tagOf(const Json& tags, const char* name) {
    if (!tags.is_object()) return std::nullopt;
    for (const auto& [key, value] : tags.items()) {
        if (!value.is_string()) continue;
        if (QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) != 0) continue;
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
        if (!text.isEmpty()) return text;
    }
    return std::nullopt;
}

// The container's tags, then each stream's in order.
std::vector<const Json*> tagSets(const Json& document) {
    std::vector<const Json*> sets;
    if (const auto format = document.find("format"); format != document.end() && format->contains("tags"))
        sets.push_back(&(*format)["tags"]);
    if (const auto streams = document.find("streams"); streams != document.end() && streams->is_array()) {
        for (const Json& stream : *streams)
            if (stream.contains("tags")) sets.push_back(&stream["tags"]);
    }
    return sets;
}

std::optional<QString> firstTag(const std::vector<const Json*>& sets, const char* name) {
    for (const Json* tags : sets)
        if (auto text = tagOf(*tags, name)) return text;
    return std::nullopt;
}

}  // namespace

std::optional<DateStamp> parseTagDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?(Z|[+-]\d{2}:?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid()) return std::nullopt;
    if (match.captured(4).isEmpty()) return DateStamp{QDateTime(day, QTime(0, 0)), false};
    const QTime clock(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!clock.isValid()) return std::nullopt;
    QDateTime time(day, clock, Qt::LocalTime);
    if (!match.captured(7).isEmpty()) {
        // A zoned stamp names one moment; the name shows it in local time.
        const QDateTime zoned = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (zoned.isValid()) time = zoned.toLocalTime();
    }
    return DateStamp{time, true};
}

MediaTags parseFfprobeTags(const QByteArray& json) {
    const Json document = parseUntrustedJson<Json>(json);
    if (!document.is_object()) return {};
    const auto sets = tagSets(document);
    MediaTags tags;
    tags.artist = firstTag(sets, "artist");
    tags.title = firstTag(sets, "title");
    for (const char* name : {"date", "creation_time"}) {
        if (const auto text = firstTag(sets, name)) tags.date = parseTagDate(*text);
        if (tags.date) break;
    }
    return tags;
}

MediaTags readMediaTags(const ProcessRunner& runner, const QString& path, const QString& program) {
    // Programs, scripts, archives and disk images are never handed to ffprobe.
    if (isBlockedExtension(fileExtension(path))) return {};
    const std::optional<QString> ffprobe = program.isEmpty() ? FfmpegLocator().ffprobePath() : program;
    if (!ffprobe) return {};
    // A name that begins with "-" would read as an option.
    const QString input = path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("file:") + path;
    const auto result = runProbeNow(
        runner, *ffprobe,
        localInputsOnly() + QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                        QStringLiteral("json"), QStringLiteral("-show_entries"),
                                        QStringLiteral("format_tags:stream_tags"), input});
    if (!result || result->exitCode != 0) {
        const QString reason = result ? result->standardError.trimmed() : result.error();
        qWarning().noquote() << QStringLiteral("FileParameterNaming: tags unreadable for ") + path +
                                    QStringLiteral(" — ") + reason;
        return {};
    }
    return parseFfprobeTags(result->standardOutput.toUtf8());
}

}  // namespace vlx
