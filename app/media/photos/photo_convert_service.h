#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/media/photos/photo_convert_result.h"
#include "app/media/photos/photo_convert_spec.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;

// Picture files a conversion takes: jpg, jpeg, png, webp, gif, bmp, tif,
// tiff, avif, heic and heif.
bool isConvertiblePicture(const QString& path);

// Converts pictures one at a time: checks each file, reads its facts,
// orientation and details, runs the converter behind the background-work
// gate, fits the result under the recipe's size limit, and writes a new file
// under a free name (or puts the smaller picture in the original's place),
// each with its Track Record entry. Blocking: runs on a worker thread.
class PhotoConvertService {
public:
    explicit PhotoConvertService(LibraryDatabase& database, FfmpegLocator locator = FfmpegLocator(),
                                 ProcessRunner runner = ProcessRunner());

    // Called with (index, total, path) before each picture and (total,
    // total, empty) at the end.
    using Progress = std::function<void(int done, int total, const QString& path)>;
    // The pictures in order; a run stopped during a picture ends there.
    PhotoConvertRun convertPhotos(const QStringList& paths, const PhotoConvertSpec& spec, std::stop_token stop,
                                  const Progress& progress = {}) const;
    // One picture; none when the run was stopped during it.
    std::optional<PhotoConvertResult> convertPhoto(const QString& path, const PhotoConvertSpec& spec,
                                                   const std::optional<QString>& batchId,
                                                   std::stop_token stop = {}) const;

private:
    LibraryDatabase& database_;
    FfmpegLocator locator_;
    ProcessRunner runner_;
};

}  // namespace vlx
