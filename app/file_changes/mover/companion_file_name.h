#pragma once

#include <QString>

#include <optional>

namespace vlx {

// The name a film folder's artwork or NFO file takes beside a film whose file
// name without extension is `stem`, by its lower-cased file name: "movie.nfo"
// becomes "<stem>.nfo"; a ".jpg", ".jpeg" or ".png" picture named poster,
// cover, folder, default or movie becomes "<stem>.<ext>", one named fanart,
// backdrop, background or art "<stem>-fanart.<ext>", and one named banner,
// clearart, clearlogo, disc, discart, landscape, logo or thumb
// "<stem>-<name>.<ext>". None for any other file: it stays where it is.
std::optional<QString> companionFileName(const QString& lowerCasedName, const QString& stem);

}  // namespace vlx
