#pragma once

#include "app/core/json_fields.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// Whether a picture's name (without extension) is an artwork name: poster,
// fanart, folder-2, "Season 01", ... rather than a photo.
bool isArtworkFileName(const QString& path);

// A lower-case slug of at most 40 characters ("hello-world"), or nothing.
std::optional<QString> slugify(const QString& text);

// `count` titles for a file that holds `count` episodes: "A & B" split when
// the parts fit, else the whole title first and empty slots after it.
QStringList splitEpisodeTitles(const std::optional<QString>& title, int count);

}  // namespace vlx
