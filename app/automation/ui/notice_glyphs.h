#pragma once

#include "app/automation/notifications/notification_events.h"

#include <QColor>
#include <QPixmap>

namespace vlx {

// The icon of an in-app notice: one of its own for a download, a subtitle, a
// transcode, a library scan, duplicates, a rename batch and a folder that
// can't be reached; one for both watch-folder events; for every other event
// the kit's error or information glyph.
QPixmap noticeGlyphPixmap(NotificationEvent event, bool isError, const QColor& colour, int size,
                          qreal devicePixelRatio);

}  // namespace vlx
