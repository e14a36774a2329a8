/*
 * Makes a reader that blocks until a picture's size is known; all readers share one decoding pool.
 */
#include "app/yard/ui/file_parameter_pixel_size.h"

#include "app/ui_kit/picture_pixel_size.h"

#include <QThreadPool>

namespace vlx {

PixelSizeReader picturePixelSizeReader() {
    return [](const QString& path) {
        static QThreadPool decoders;
        return readImagePixelSize(path, &decoders).result();
    };
}

}  // namespace vlx
