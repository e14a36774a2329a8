#pragma once

#include "app/base/result.h"

#include <QString>

#include <optional>

namespace vlx {

// The first name for a new generated subtitle ("srt") beside the video that
// nothing has now, with the language part when there is one.
Result<QString> freeGeneratedSidecarName(const QString& videoPath, const std::optional<QString>& language);

// The `n`th name (from 1) a reviewed subtitle may take beside its video under
// a server's naming convention (`namingConventionForServer`), as a full path.
Result<QString> reviewSidecarName(int n, const QString& format, const std::optional<QString>& language,
                                  const QString& convention, const QString& videoPath);

}  // namespace vlx
