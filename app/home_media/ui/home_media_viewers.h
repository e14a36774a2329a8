#pragma once

#include "app/core/area_hook.h"
#include "app/db/tables/library_media_items.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace vlx {

// The picture viewer, the photo comparison and the details' preview of Home
// media are the photos area's, which reads every picture format the program
// shows (TIFF, AVIF and HEIC through their renditions): start-up fills these
// once that area is up and clears them before it goes; while they are empty,
// nothing opens and the details show no preview.

// Opens the picture viewer over `page`: `paths` in display order, labelled by
// `names` (else by file name), starting at `first`. Returns the open dialog.
using HomeMediaViewerOpener = QDialog*(QWidget* page, const QStringList& paths, const QMap<QString, QString>& names,
                                       int first);
AreaHook<HomeMediaViewerOpener>& homeMediaViewerHook();

// Opens the comparison of photos `a` and `b` over `page`; `chosen` gets the
// one whose "Remove or delete" closed it. Returns the open dialog.
using HomeMediaComparisonOpener = QDialog*(QWidget* page, const LibraryMediaItem& a, const LibraryMediaItem& b,
                                           std::function<void(const LibraryMediaItem& chosen)> chosen);
AreaHook<HomeMediaComparisonOpener>& homeMediaComparisonHook();

// Makes the preview of a picture under `parent`; `settled` is told whether
// the picture came (else its failure sentence shows).
using HomeMediaPreviewMaker = QWidget*(QWidget* parent, const QString& mediaType, const QString& path,
                                       std::function<void(bool shown)> settled);
AreaHook<HomeMediaPreviewMaker>& homeMediaPreviewHook();

}  // namespace vlx
