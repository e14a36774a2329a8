/*
 * Reads two kinds of probe output: "key=value" lines for the colour tags and a JSON document for
 * the light levels. Missing values stay unset in both. Only the JSON reader can fail, and it does
 * so when the text is no JSON object. They differ on repeats: the last colour line wins, but the
 * first light level entry does.
 */
#include "app/media/transcode/hdr/hdr_probe_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <cmath>

namespace vlx {

namespace {

// The key includes its "=". "color_transfer=smpte2084" gives "smpte2084", and a line with nothing
// after the "=" gives an empty text, not none.
std::optional<QString> hdrTagValue(const QString& line, QLatin1StringView key) {
    if (!line.startsWith(key)) {
        return std::nullopt;
    }
    return line.mid(line.lastIndexOf(QLatin1Char('=')) + 1);
}

// Takes a JSON number or a string of digits: 1000 and " 1000 " both give 1000, while 1000.5 and
// "abc" give none.
std::optional<qint64> hdrWholeNumber(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number)) {
            return static_cast<qint64>(number);
        }
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

}  // namespace

StreamColourTags readStreamColourTags(const QByteArray& output) {
    StreamColourTags tags;
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray& raw : lines) {
        // Trimming also removes the carriage return of Windows line ends, which would otherwise
        // become part of the value.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (auto value = hdrTagValue(line, QLatin1StringView("color_primaries="))) {
            tags.colorPrimaries = std::move(value);
        } else if (auto transfer = hdrTagValue(line, QLatin1StringView("color_transfer="))) {
            tags.colorTransfer = std::move(transfer);
        }
    }
    return tags;
}

Result<ContentLightLevels> readContentLightLevels(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return tl::make_unexpected(
            QStringLiteral("The frame side data could not be read: %1").arg(error.errorString()));
    }
    ContentLightLevels levels;
    bool cllSeen = false;
    bool fallSeen = false;
    // Absent or mistyped "frames" and "side_data_list" turn into empty arrays, so such a document
    // succeeds with both levels unset.
    const QJsonArray frames = document.object().value(QLatin1StringView("frames")).toArray();
    for (const QJsonValue& frame : frames) {
        const QJsonArray sideData = frame.toObject().value(QLatin1StringView("side_data_list")).toArray();
        for (const QJsonValue& entry : sideData) {
            const QJsonObject object = entry.toObject();
            if (!cllSeen && object.contains(QLatin1StringView("max_content"))) {
                // Set before the value is converted: the first entry with this key settles the
                // result even if its value is no whole number. The two levels are tracked
                // separately and may come from different entries.
                cllSeen = true;
                levels.maxCll = hdrWholeNumber(object.value(QLatin1StringView("max_content")));
            }
            if (!fallSeen && object.contains(QLatin1StringView("max_average"))) {
                fallSeen = true;
                levels.maxFall = hdrWholeNumber(object.value(QLatin1StringView("max_average")));
            }
        }
    }
    return levels;
}

}  // namespace vlx
