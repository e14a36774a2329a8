/*
 * Reads HEIC and HEIF files through libheif. Each reader that takes a path opens the file anew
 * with openPrimary, which yields the context and the handle of the primary picture, and returns an
 * empty result at the first step that fails. EXIF bytes pass through tiffStartInExifItem before
 * they are handed out, while the picture itself is decoded and copied into a QImage. No state is
 * kept between calls.
 */
#include "app/media/photos/heif_decoder.h"

#include <QFile>

#include <libheif/heif.h>

#include <memory>

namespace vlx {
namespace {

// Checked before the buffer is allocated, because the size comes from the file and a damaged one
// could state anything.
constexpr size_t kLargestExifItem = 1048576;

using HeifContext = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using HeifHandle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

// The handle comes second in the pair so that it is released before its context: a pair's members
// are destroyed in reverse order.
std::optional<std::pair<HeifContext, HeifHandle>> openPrimary(const QString& path) {
    HeifContext context(heif_context_alloc(), heif_context_free);
    if (!context) return std::nullopt;
    if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok) return std::nullopt;
    HeifHandle handle(raw, heif_image_handle_release);
    return std::pair<HeifContext, HeifHandle>(std::move(context), std::move(handle));
}

bool tiffHeaderAt(const QByteArray& bytes, qint64 at) {
    return at >= 0 && at + 8 <= bytes.size() &&
           ((bytes[at] == 'I' && bytes[at + 1] == 'I') || (bytes[at] == 'M' && bytes[at + 1] == 'M'));
}

}  // namespace

std::optional<QByteArray> tiffStartInExifItem(const QByteArray& payload) {
    // Four offset bytes plus an 8-byte TIFF header: nothing shorter can match.
    if (payload.size() < 12) return std::nullopt;
    // The offset is big-endian and counts from the byte after itself: 00 00 00 06 followed by
    // "Exif\0\0" gives 6 + 4 = 10. The quint8 casts keep bytes above 127 from turning negative,
    // and 64 bits keep the sum from overflowing.
    const qint64 offset = (qint64(quint8(payload[0])) << 24) | (qint64(quint8(payload[1])) << 16) |
                          (qint64(quint8(payload[2])) << 8) | qint64(quint8(payload[3]));
    if (tiffHeaderAt(payload, offset + 4)) return payload.mid(offset + 4);
    if (payload.mid(4, 4) == "Exif" && tiffHeaderAt(payload, 10)) return payload.mid(10);
    return std::nullopt;
}

std::optional<QByteArray> readHeifExifBlock(const QString& path) {
    auto opened = openPrimary(path);
    if (!opened) return std::nullopt;
    heif_image_handle* handle = opened->second.get();
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return std::nullopt;
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size == 0 || size > kLargestExifItem) return std::nullopt;
    QByteArray payload(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, payload.data()).code != heif_error_Ok) return std::nullopt;
    return tiffStartInExifItem(payload);
}

std::optional<HeifPrimaryFacts> readHeifPrimaryFacts(const QString& path) {
    const auto opened = openPrimary(path);
    if (!opened) return std::nullopt;
    heif_image_handle* handle = opened->second.get();
    return HeifPrimaryFacts{heif_image_handle_get_width(handle), heif_image_handle_get_height(handle),
                            heif_image_handle_has_alpha_channel(handle) != 0};
}

QImage decodeHeifPicture(const QString& path) {
    const auto opened = openPrimary(path);
    if (!opened) return {};
    heif_image* rawImage = nullptr;
    if (heif_decode_image(opened->second.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
            .code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (pixels == nullptr || width <= 0 || height <= 0) return {};
    // This QImage constructor only borrows the pixels, which are freed with `image` on return, so
    // the copy is needed. Rows may be padded, hence the stride.
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
}

}  // namespace vlx
