#include "app/library/movies/track_inventory.h"

#include "app/core/untrusted_json.h"

#include <QStringList>

#include <limits>

namespace vlx {

namespace {

using Json = nlohmann::json;

std::optional<QString> textField(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<int> wholeField(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    const auto value = found->get<long long>();
    if (value < 0 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

InventoryTrack trackOf(const Json& entry) {
    InventoryTrack track;
    track.index = wholeField(entry, "index");
    track.type = textField(entry, "type").value_or(QString());
    track.codec = textField(entry, "codec").value_or(QString());
    if (auto language = textField(entry, "language"); language && !language->trimmed().isEmpty())
        track.language = language->trimmed();
    track.channels = wholeField(entry, "channels");
    track.width = wholeField(entry, "width");
    track.height = wholeField(entry, "height");
    return track;
}

}  // namespace

std::optional<TrackInventory> readTrackInventory(const std::optional<QString>& tracksJson) {
    if (!tracksJson || tracksJson->isEmpty()) return std::nullopt;
    const Json document = parseUntrustedJson<Json>(tracksJson->toUtf8());
    if (!document.is_object()) return std::nullopt;
    if (textField(document, "schema") != QStringLiteral("vlx-track-inventory")) return std::nullopt;
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || version->get<long long>() >= 2)
        return std::nullopt;
    const auto tracks = document.find("tracks");
    if (tracks == document.end() || !tracks->is_array()) return std::nullopt;
    TrackInventory inventory;
    inventory.version = static_cast<int>(version->get<long long>());
    for (const Json& entry : *tracks) {
        if (entry.is_object()) inventory.tracks.push_back(trackOf(entry));
    }
    return inventory;
}

QString inventoryTrackLine(const InventoryTrack& track) {
    QStringList parts;
    const QString type = track.type.trimmed();
    parts << (type.isEmpty() ? QStringLiteral("Track") : type.left(1).toUpper() + type.mid(1));
    if (!track.codec.trimmed().isEmpty()) parts << track.codec.trimmed().toUpper();
    if (track.language) parts << *track.language;
    if (track.width && track.height && *track.width > 0 && *track.height > 0)
        parts << QStringLiteral("%1×%2").arg(*track.width).arg(*track.height);
    if (track.channels && *track.channels > 0) parts << QStringLiteral("%1 ch").arg(*track.channels);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace vlx
