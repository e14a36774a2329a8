#pragma once

namespace vlx {

// What a transcode profile does with the audio, the subtitle tracks and the
// original file. Stored by value name; the track clean-up of the subtitle
// area uses the same subtitle choices.
enum class AudioHandling { copy, aac, ac3, eac3, opus, strip };
enum class SubtitleHandling { copy, strip, burnIn };
enum class TranscodeOutputMode { replaceOriginal, spawnVersion };

}  // namespace vlx
