#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The home page "Subtitles": the Subtitle Manager over the library, its
// review queue and the subtitle editor.
QWidget* makeSubtitleManagerPage(ShellContext& shell);

}  // namespace vlx
