#pragma once

#include "app/catalog/names/parsed_context.h"

#include <QString>

#include <optional>

namespace vlx {

// The single entry that reads a media file: fileName is the name as shown (the last segment
// of path, extension included), path the full path with either separator. Without a kind the
// kind is guessed; TV runs the TV parser, any other kind the film parser. Pure and never fails.
ParsedContext parseMediaName(const QString& fileName, const QString& path,
                             std::optional<MediaKind> kind = std::nullopt);

// The parse operation of a kind: the TV kind reads the name as an episode, every other kind
// as a film (the result's type is then "Movie"; a film file named only by its release code
// takes its title from the release folder above it).
ParsedContext parseAs(MediaKind kind, const QString& fileName, const QString& path);

// TV or Movie from folder words, episode markers, season words and the leading or trailing
// episode numbers of a file name.
MediaKind guessMediaKind(const QString& fileName, const QString& path);

// The name without a leading web-site tag ("[site.org] ", "www.site.com - "), unless that
// would leave nothing.
QString stripSiteTag(const QString& name);

// stripSiteTag, and the site tags anywhere else in the name ("Film.2004.x264-[site.org]",
// "Film [www.site.com]"), unless that would leave nothing.
QString stripSiteTags(const QString& name);

// The name the parsers work on: the last segment of fileName without its extension, site
// tags and a release group's dashed prefix, with "_" read as a space.
QString preparedBaseName(const QString& fileName);

}  // namespace vlx
