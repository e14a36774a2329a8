#pragma once

namespace vlx {

class PhotosProvider;

// While one lives, the screens of areas built before the photos area reach
// it: picture thumbnails draw from its caches (TIFF, AVIF and HEIC pictures
// included), and the photo rows of Shrink & Convert open the Convert photos
// dialog. Made by start-up with the provider; gone before it. Going away stops
// the cache requests under way, so the hooks clear without waiting on them.
class PhotoScreenHooks {
public:
    explicit PhotoScreenHooks(PhotosProvider& photos);
    ~PhotoScreenHooks();
    PhotoScreenHooks(const PhotoScreenHooks&) = delete;
    PhotoScreenHooks& operator=(const PhotoScreenHooks&) = delete;

private:
    PhotosProvider& photos_;
};

}  // namespace vlx
