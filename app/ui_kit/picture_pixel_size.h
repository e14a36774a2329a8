#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class QThreadPool;

namespace vlx {

// The size of a picture as "<width>x<height>" ("4032x3024"), read on `pool`
// (the global pool when null) from the header in the file's first 128 KiB,
// the decoder chosen by the bytes rather than the extension. None for a
// missing or empty file, one no decoder knows, or a size below 1x1; a failed
// read is logged. It lives beside the app's other picture decoding because
// the decoders belong to the GUI module, which service areas do not link.
QFuture<std::optional<QString>> readImagePixelSize(const QString& path, QThreadPool* pool = nullptr);

}  // namespace vlx
