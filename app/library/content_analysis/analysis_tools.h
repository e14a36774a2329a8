#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

// The media file as FFmpeg's input: "file:" and the absolute path, so a name
// with a colon never reads as a protocol and a leading "-" never as an option.
QString mediaInputArgument(const QString& path);

// The arguments of one FFmpeg run over a media file: no keyboard, no banner,
// only local files and pipes (a playlist among the media never opens a network
// address), then `beforeInput`, the input and `afterInput`.
QStringList ffmpegArgumentsFor(const QString& path, const QStringList& beforeInput, const QStringList& afterInput);

}  // namespace vlx
