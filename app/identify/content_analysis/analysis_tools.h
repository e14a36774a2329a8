#pragma once

#include "app/core/media_tool_input.h"

#include <QString>
#include <QStringList>

namespace vlx {

// The arguments of one FFmpeg run over a media file: no keyboard, no banner,
// only local files and pipes (a playlist among the media never opens a network
// address), then `beforeInput`, the input and `afterInput`.
QStringList ffmpegArgumentsFor(const QString& path, const QStringList& beforeInput, const QStringList& afterInput);

}  // namespace vlx
