/*
 * Turns ffprobe's JSON report, or a photo's Exif data, into ItemFacts. probeItemFacts turns away
 * blocked types, finds the program, runs it and hands the output to parseProbedItemFacts. That
 * function gathers the tags first and derives the named facts from them afterwards, so the order
 * of these steps matters; the picture facts come from the stream's own members instead. A failed
 * probe ends in empty facts, not in an error for the caller. Photos share setPictureSize, so both
 * sources check and label sizes alike.
 */
#include "app/naming/item_facts/file_item_facts.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/json.h"
#include "app/core/json_number.h"
#include "app/core/json_text.h"
#include "app/core/untrusted_json.h"
#include "app/naming/item_facts/file_parameter_tags.h"

#include <QDebug>
#include <QFileInfo>

#include <initializer_list>
#include <limits>

namespace vlx {
namespace {

// A holder without a "tags" object adds nothing, and values that are not strings are passed over.
void addTagsOf(ItemFacts& facts, const Json& holder) {
    const auto tags = holder.find("tags");
    if (tags == holder.end() || !tags->is_object()) return;
    for (const auto& [name, value] : tags->items()) {
        if (value.is_string())
            facts.addTag(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
    }
}

// The first of the tags that holds something.
QString firstTag(const ItemFacts& facts, std::initializer_list<QStringView> names) {
    for (const QStringView name : names) {
        // A tag that is present but empty does not end the search.
        if (QString value = facts.tag(name); !value.isEmpty()) return value;
    }
    return {};
}

// A whole number above zero that ffprobe printed as a number or as its text.
std::optional<qint64> positiveNumberOf(const Json& object, const char* key) {
    bool ok = false;
    // A missing member becomes empty text, on which toLongLong fails and clears ok, so it gives
    // none just as "N/A", 0 and -1 do.
    const qint64 value = jsonTextOrNumberMember(object, key).value_or(QString()).toLongLong(&ok);
    return ok && value > 0 ? std::optional<qint64>(value) : std::nullopt;
}

void setPictureSize(ItemFacts& facts, qint64 width, qint64 height) {
    // Width, height and label are set together or not at all. The upper limit must be checked
    // before the casts to int below, which would otherwise change a larger value.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max()) {
        return;
    }
    facts.set(ItemFact::width, QString::number(width));
    facts.set(ItemFact::height, QString::number(height));
    facts.set(ItemFact::resolution, resolutionLabelForPicture(int(width), int(height)));
}

bool isCoverPicture(const Json& stream) {
    const auto disposition = stream.find("disposition");
    if (disposition == stream.end() || !disposition->is_object()) return false;
    // The flag is 1 for a cover and 0 otherwise, and positiveNumberOf turns the 0 into none.
    return positiveNumberOf(*disposition, "attached_pic").has_value();
}

void addPictureOf(ItemFacts& facts, const Json& document) {
    const auto streams = document.find("streams");
    if (streams == document.end() || !streams->is_array()) return;
    for (const Json& stream : *streams) {
        if (!stream.is_object() || jsonTextMember(stream, "codec_type") != QLatin1String("video")) continue;
        // Embedded cover art is reported as a video stream too; without this skip its size, say
        // 600 by 600, would pass for the video's.
        if (isCoverPicture(stream)) continue;
        facts.set(ItemFact::videoCodec, jsonTextMember(stream, "codec_name").value_or(QString()));
        setPictureSize(facts, positiveNumberOf(stream, "width").value_or(0),
                       positiveNumberOf(stream, "height").value_or(0));
        // The first real video stream settles the matter even when it lacks a codec or size; later
        // streams do not fill the gaps.
        return;
    }
}

}  // namespace

ItemFacts parseProbedItemFacts(const QByteArray& json) {
    const Json document = parseUntrustedJson<Json>(json);
    ItemFacts facts;
    if (!document.is_object()) return facts;
    const auto format = document.find("format");
    const bool hasFormat = format != document.end() && format->is_object();
    // The container goes before the streams because the first non-blank value of a name counts:
    // its title outranks one on an audio stream.
    if (hasFormat) addTagsOf(facts, *format);
    if (const auto streams = document.find("streams"); streams != document.end() && streams->is_array()) {
        for (const Json& stream : *streams)
            if (stream.is_object()) addTagsOf(facts, stream);
    }
    facts.set(ItemFact::artist, facts.tag(u"artist"));
    facts.set(ItemFact::album, facts.tag(u"album"));
    facts.set(ItemFact::albumArtist, firstTag(facts, {u"album_artist", u"albumartist"}));
    // "3/12" becomes "3"; without a slash, section returns the whole text.
    facts.set(ItemFact::track, firstTag(facts, {u"track", u"tracknumber"}).section(u'/', 0, 0).trimmed());
    facts.set(ItemFact::title, facts.tag(u"title"));
    // A video names its camera in its tags, where a photo has Exif.
    facts.set(ItemFact::cameraModel, mediaTagsOf(facts).model.value_or(QString()));
    addPictureOf(facts, document);
    if (hasFormat) {
        if (const auto size = positiveNumberOf(*format, "size")) facts.set(ItemFact::fileSize, QString::number(*size));
    }
    return facts;
}

ItemFacts probeItemFacts(const ProcessRunner& runner, const QString& path, const QString& program) {
    // Programs, scripts, archives and disk images are never handed to ffprobe.
    if (isBlockedExtension(fileExtension(path))) return {};
    // The locator is asked only when no program is named; a named one is used without looking for
    // it first.
    const std::optional<QString> ffprobe = program.isEmpty() ? FfmpegLocator().ffprobePath() : program;
    if (!ffprobe) return {};
    // The entries asked for here are the ones parseProbedItemFacts reads, so a fact from another
    // member needs its entry added to this list as well. With "-v error" ffprobe keeps its error
    // stream to errors, which the warning below can quote.
    const auto result =
        runProbeNow(runner, *ffprobe,
                    QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                QStringLiteral("json"), QStringLiteral("-show_entries"),
                                QStringLiteral("format=size:format_tags:stream=codec_type,codec_name,width,height:"
                                               "stream_disposition=attached_pic:stream_tags")} +
                        localInput(path));
    // Two failures meet here: a run that gave no result, explained by the runner's error, and a
    // non-zero exit, explained by what ffprobe wrote to its error stream.
    if (!result || result->exitCode != 0) {
        const QString reason = result ? result->standardError.trimmed() : result.error();
        qWarning().noquote() << QStringLiteral("ItemFacts: ffprobe could not read ") + path + QStringLiteral(" — ") +
                                    reason;
        return {};
    }
    return parseProbedItemFacts(result->standardOutput.toUtf8());
}

ItemFacts photoItemFacts(const QString& path, const PhotoExif& exif) {
    ItemFacts facts;
    // A missing path or a folder gives no size, while the Exif facts below are still set.
    if (const QFileInfo file(path); file.isFile()) facts.set(ItemFact::fileSize, QString::number(file.size()));
    if (exif.taken) facts.set(ItemFact::dateTaken, dateTakenText(*exif.taken));
    facts.set(ItemFact::cameraModel, exif.cameraModel);
    // Sizes Exif lacks need no check here, since setPictureSize ignores anything not above zero.
    setPictureSize(facts, exif.width, exif.height);
    return facts;
}

QString dateTakenText(const QDateTime& taken) {
    // The clock is written as it stands, with no change of zone, so a caller converts to local
    // time first. 10:11:12 on 3 May 2019 gives "2019-05-03_101112".
    return taken.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

}  // namespace vlx
