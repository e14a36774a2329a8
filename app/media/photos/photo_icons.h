#pragma once

#include "app/base/result.h"
#include "app/media/photos/photo_convert_result.h"
#include "app/media/photos/photo_encoder.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace vlx {

class ProcessRunner;

// An ICO file holding each PNG picture (square, at most 256 px) as its own
// entry, in the order given.
QByteArray packIcoFile(const QList<QByteArray>& pngs, const std::vector<int>& sizes);

// The notes of an icon run: sizes cut short by a small picture, an animated
// source, a damaged one.
std::optional<QString> iconNotes(const PhotoConvertItem& item, const std::vector<int>& sizes,
                                 const QString& converterText);

// Gives each PNG its name "<base>-<size>.png" in `folder` (a folder just
// made for the set) as one journalled change recorded with the set's
// "photo_convert" entry, which names each icon with the stamp of the file it
// left: every icon, or none. Each icon's step carries an entry of its own
// for the start after a kill before that record. The paths, or the user's
// sentence. Blocking.
Result<QStringList> placeIconSet(const PhotoConvertItem& item, const QString& folder, const QString& base,
                                 const QList<QByteArray>& pngs, const std::vector<int>& sizes);

// Makes an ICO file or a folder of PNG icons from the item, every size in one
// converter run, as new files beside the picture (icons never replace it),
// with the "photo_convert" entry. None when the run was stopped. Blocking.
std::optional<PhotoConvertResult> makeIcons(const ProcessRunner& runner, const PhotoConvertItem& item,
                                            const QTemporaryDir& work);

}  // namespace vlx
