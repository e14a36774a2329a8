#include "app/ui_kit/cover_file_image.h"

#include <QImageReader>

namespace vlx {

QString CoverFileImage::toString() const {
    return QStringLiteral("CoverFileImage(\"%1\", side: %2)").arg(path_).arg(side_);
}

QImage CoverFileImage::decode() const {
    QImageReader reader(path_);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && side_ > 0 && (size.width() > side_ || size.height() > side_))
        reader.setScaledSize(size.scaled(side_, side_, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace vlx
