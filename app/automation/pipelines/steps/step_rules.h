#pragma once

#include "app/automation/pipelines/steps/pipeline_step_adapter.h"

#include <QString>

#include <optional>

namespace vlx {

// The checks several step kinds share.

enum class HomeMediaKind : quint8 { Photo, Video };
// A photo that is not artwork, or a phone or camera recording that is not an
// episode; none for everything else.
std::optional<HomeMediaKind> homeMediaKind(const QString& path);

// "skipped" with "Not a video file — <what> skipped per §9.2" when the flag
// `skipIfNotVideo` is on and the path is no safe video; none otherwise.
std::optional<PipelineStepResult> videoCheck(const PipelineStepInput& input, const QString& what);
// "failed" with "Source file no longer exists: " and the path when no file is there.
std::optional<PipelineStepResult> sourceCheck(const QString& path);

// Whether `path` lies inside `folder`, both made canonical first, so
// "/m/Show2/x" is not inside "/m/Show" and ".." parts cannot climb out.
bool staysInsideFolder(const QString& path, const QString& folder);
// Whether a proposed name is one plain name: not empty, no "/", no NUL, not "." or "..".
bool isPlainFileName(const QString& name);

}  // namespace vlx
