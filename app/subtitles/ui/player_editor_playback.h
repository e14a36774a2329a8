#pragma once

#include "app/subtitles/ui/editor_playback.h"

namespace vlx {

// The editor's playback on the application's player surface: one side, the
// video at full volume, unmuted, no start offset, driven by its own
// controller.
EditorPlaybackFactory playerEditorPlayback();

}  // namespace vlx
