#pragma once

#include "app/media/photos/photo_convert_result.h"
#include "app/media/photos/photo_encoder.h"

#include <QByteArray>
#include <QList>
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

// Makes an ICO file or a folder of PNG icons from the item, every size in one
// converter run, as new files beside the picture (icons never replace it),
// with the "photo_convert" entry. None when the run was stopped. Blocking.
std::optional<PhotoConvertResult> makeIcons(const ProcessRunner& runner, const PhotoConvertItem& item,
                                            const QTemporaryDir& work);

}  // namespace vlx
