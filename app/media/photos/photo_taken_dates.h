#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <stop_token>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;
class SettingsStore;

// The settings key set once every HEIC and HEIF photo was read for its date.
inline const QString kHeifRedatedKey = QStringLiteral("photo_dates_heif_redated_v1");

// The EXIF date of a JPEG or HEIF photo (DateTimeOriginal, DateTimeDigitized,
// DateTime), read from the first 128 KiB (a HEIF photo's metadata wherever it
// lies); none for other formats, a file without one, or a file that cannot be
// read (logged). Blocking.
std::optional<QDateTime> exifTakenDate(const QString& path);
// When a photo was taken: its EXIF date, else a date in its file name, else
// its last-modified time; none when there is no file. Blocking.
std::optional<QDateTime> takenDateOfPhoto(const QString& path);
// A home video: a date in its file name, else its last-modified time.
std::optional<QDateTime> homeVideoFallbackDate(const QString& path);

// What one back-fill did.
struct PhotoDateCounts {
    int dated = 0;
    int datedFromFileTime = 0;
    int unreadable = 0;
    int redated = 0;
};

// Keeps `date_taken` of the library's photos and home videos filled. It
// writes that one column and nothing else, and only where it is still empty
// when the page is written: a row renamed, converted or dated by someone else
// while the back-fill waited at the gate keeps what they wrote. Blocking: the
// post-index job's worker runs it.
class PhotoDateBackfill {
public:
    PhotoDateBackfill(LibraryDatabase& database, SettingsStore& settings, BackgroundWorkGate& gate);

    // Photos, then home videos, without a taken date: 200 rows a page, each
    // page written in one transaction; every row waits while the gate is
    // paused or held.
    PhotoDateCounts backfillMissingDates(std::stop_token stop = {});
    // Once: HEIC and HEIF photos dated before their EXIF could be read get
    // their EXIF date. The marker is set only when every one was readable.
    int redateHeifPhotos(std::stop_token stop = {});
    // The "photo_dates" job: both, one after the other.
    void runPhotoDateBackfill(std::stop_token stop = {});

private:
    LibraryDatabase& database_;
    SettingsStore& settings_;
    BackgroundWorkGate& gate_;
};

}  // namespace vlx
