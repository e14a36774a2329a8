#pragma once

#include <QWidget>

namespace vlx {

struct DashboardSectionContext;

// The "Media quality" section: the file data panel, the resolution and codec
// chips, the quality analysis, storage per resolution, the audio and HDR
// details and the transcode candidates. Only the header while collapsed.
QWidget* buildMediaQualitySection(DashboardSectionContext& context);

}  // namespace vlx
