/*
 * Gives the file names, without folders, of the subtitles beside a video in sorted order, and
 * passes on the reason when the folder cannot be listed.
 */
#include "app/subtitles/files/sidecar_names_beside.h"

#include "app/subtitles/files/sidecar_discovery.h"

#include <QFileInfo>

#include <algorithm>

namespace vlx {

Result<QStringList> sidecarNamesBeside(const QString& videoPath) {
    return listSidecarsOrWhyNot(videoPath).map([](const std::vector<FoundSidecar>& sidecars) {
        QStringList names;
        for (const FoundSidecar& sidecar : sidecars) names.append(QFileInfo(sidecar.path).fileName());
        std::sort(names.begin(), names.end());
        return names;
    });
}

}  // namespace vlx
