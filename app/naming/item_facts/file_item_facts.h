#pragma once

#include "app/naming/recipes/photo_taken_date.h"
#include "app/naming/templates/item_facts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vlx {

class ProcessRunner;

// The facts a file tells about itself, as ffprobe reads them from `-show_entries`
// JSON output:
// - every tag of the container, then of each stream in order (a name's first
//   non-blank value counts, whatever the case of the name);
// - artist, album, album_artist (also "albumartist"), track (also
//   "tracknumber", without its "/total" part), title and the camera model
//   (mediaTagsOf) from those tags;
// - the codec, width and height of the first video stream that is not an
//   attached cover picture, and the resolution label of that size;
// - the file size the container states.
// A text that is not such a report gives no facts.
ItemFacts parseProbedItemFacts(const QByteArray& json);

// Runs ffprobe (blocking, within the probe time limit) for those facts; an
// empty `program` means the located ffprobe. A file of a blocked type, a
// missing ffprobe, or a file it cannot read gives no facts; the reason is
// logged.
ItemFacts probeItemFacts(const ProcessRunner& runner, const QString& path, const QString& program = {});

// The facts of a photo: from its metadata (readPhotoExif) the date taken,
// the camera model, the pixel size and its resolution label; and the size of
// the file at `path`.
ItemFacts photoItemFacts(const QString& path, const PhotoExif& exif);

// "yyyy-MM-dd_HHmmss", the form of the date_taken fact. It holds no colon,
// so a {if:...} placeholder around {meta:date_taken} keeps its pieces.
QString dateTakenText(const QDateTime& taken);

}  // namespace vlx
