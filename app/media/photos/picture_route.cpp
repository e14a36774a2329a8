#include "app/media/photos/picture_route.h"

namespace vlx {

int pagedIndex(int index, int delta, int count) {
    if (count <= 0) return 0;
    return ((index + delta) % count + count) % count;
}

QString pictureFailureText(bool fileExists) {
    return fileExists
               ? QStringLiteral("This picture could not be read. The file may be damaged, or not be a picture at all.")
               : QStringLiteral("This picture could not be found. It may have been moved, or its drive may not be "
                                "connected.");
}

}  // namespace vlx
