#pragma once

#include <QHashFunctions>
#include <QImage>
#include <QString>

namespace vlx {

// A picture shown from a cover file (a poster beside the media or in the
// poster art cache), decoded to fit a square of `side` pixels. Two sources are
// the same picture when their paths and sides are equal, so a view can tell
// whether the picture it shows is still the one wanted.
class CoverFileImage {
public:
    CoverFileImage(QString path, int side) : path_(std::move(path)), side_(side) {}

    const QString& path() const { return path_; }
    int side() const { return side_; }

    // "CoverFileImage("<path>", side: <side>)"
    QString toString() const;

    // The picture, its format read from its content (cache files end in
    // ".jpg" whatever they hold), scaled down with its proportions kept until
    // its longer side is at most `side`; a null image when the file is not a
    // picture. Reads the disk: views call it on a worker.
    QImage decode() const;

    friend bool operator==(const CoverFileImage&, const CoverFileImage&) = default;

private:
    QString path_;
    int side_;
};

inline size_t qHash(const CoverFileImage& image, size_t seed = 0) {
    return qHashMulti(seed, image.path(), image.side());
}

}  // namespace vlx
