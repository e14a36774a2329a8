#include "app/naming/templates/item_facts.h"

namespace vlx {

QString itemFactKey(ItemFact fact) {
    switch (fact) {
        case ItemFact::fileSize:
            return QStringLiteral("file_size");
        case ItemFact::resolution:
            return QStringLiteral("resolution");
        case ItemFact::videoCodec:
            return QStringLiteral("video_codec");
        case ItemFact::width:
            return QStringLiteral("width");
        case ItemFact::height:
            return QStringLiteral("height");
        case ItemFact::year:
            return QStringLiteral("year");
        case ItemFact::tmdbId:
            return QStringLiteral("tmdb_id");
        case ItemFact::show:
            return QStringLiteral("show");
        case ItemFact::season:
            return QStringLiteral("season");
        case ItemFact::episode:
            return QStringLiteral("episode");
        case ItemFact::title:
            return QStringLiteral("title");
        case ItemFact::artist:
            return QStringLiteral("artist");
        case ItemFact::album:
            return QStringLiteral("album");
        case ItemFact::albumArtist:
            return QStringLiteral("album_artist");
        case ItemFact::track:
            return QStringLiteral("track");
        case ItemFact::dateTaken:
            return QStringLiteral("date_taken");
        case ItemFact::cameraModel:
            return QStringLiteral("camera_model");
    }
    return {};
}

std::optional<ItemFact> itemFactOfKey(QStringView key) {
    for (int i = 0; i < kItemFactCount; ++i) {
        const auto fact = ItemFact(i);
        if (key == itemFactKey(fact)) return fact;
    }
    return std::nullopt;
}

void ItemFacts::addTag(const QString& name, const QString& value) {
    const QString key = name.toLower();
    if (!tags_.contains(key)) tags_.insert(key, value.trimmed());
}

QString ItemFacts::tag(QStringView name) const {
    return tags_.value(name.toString().toLower());
}

void ItemFacts::fillFrom(const ItemFacts& other) {
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        if (facts_[i].isEmpty()) facts_[i] = other.facts_[i];
    }
    for (auto it = other.tags_.cbegin(); it != other.tags_.cend(); ++it) {
        if (!tags_.contains(it.key())) tags_.insert(it.key(), it.value());
    }
}

QString ItemFacts::metaValue(QStringView key) const {
    const auto fact = itemFactOfKey(key);
    return fact ? value(*fact) : QString();
}

}  // namespace vlx
