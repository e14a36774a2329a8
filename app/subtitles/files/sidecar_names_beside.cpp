#include "app/subtitles/files/sidecar_names_beside.h"

#include "app/subtitles/files/sidecar_discovery.h"

#include <QFileInfo>

#include <algorithm>

namespace vlx {

QStringList sidecarNamesBeside(const QString& videoPath) {
    QStringList names;
    for (const FoundSidecar& sidecar : listSidecarsSync(videoPath)) names.append(QFileInfo(sidecar.path).fileName());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vlx
