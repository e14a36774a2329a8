#pragma once

#include "app/core/json_fields.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The name a sidecar file in a film's folder takes when the film is renamed to
// `newBaseName` (poster.jpg → "<base>.jpg", fanart.png → "<base>-fanart.png",
// movie.nfo → "<base>.nfo"); nothing when the file is not such a sidecar.
std::optional<QString> artworkSidecarName(const QString& sidecarFileName, const QString& newBaseName);

// Whether a picture's name (without extension) is an artwork name: poster,
// fanart, folder-2, "Season 01", ... rather than a photo.
bool isArtworkFileName(const QString& path);

// A lower-case slug of at most 40 characters ("hello-world"), or nothing.
std::optional<QString> slugify(const QString& text);

// `count` titles for a file that holds `count` episodes: "A & B" split when
// the parts fit, else the whole title first and empty slots after it.
QStringList splitEpisodeTitles(const std::optional<QString>& title, int count);

// A flat object (text keys; null, number, text or boolean values) copied, or nothing.
std::optional<Json> jsonObjectOrEmpty(const Json& value);
// A text without invisible characters, trimmed and cut to `maxLength`; nothing for other values.
std::optional<QString> cleanTextOrNull(const Json& value, std::optional<int> maxLength);
// The objects of a JSON list in order; empty when the value is not a list.
std::vector<Json> jsonObjectList(const Json& value);
// The objects whose "id" is a positive integer, then the others, each in order.
std::vector<Json> objectsWithIdsFirst(const Json& value);

}  // namespace vlx
