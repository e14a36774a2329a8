/*
 * Tells stream addresses from local paths and picks the name a source is shown under.
 */
#include "app/media/player/player_source.h"

namespace vlx {

bool isStreamAddress(const QString& path) {
    return path.contains(QLatin1String("://"));
}

QString sourceDisplayName(const PlayerSource& source) {
    if (source.label) {
        const QString trimmed = source.label->trimmed();
        if (!trimmed.isEmpty()) return trimmed;
    }
    // The later separator of either kind counts, so "D:\clips/a.mkv" gives "a.mkv".
    const qsizetype cut =
        std::max(source.path.lastIndexOf(QLatin1Char('/')), source.path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? source.path : source.path.mid(cut + 1);
}

}  // namespace vlx
