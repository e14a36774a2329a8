#pragma once

#include "app/subtitles/manager/subtitle_sync_actions.h"
#include "app/subtitles/ui/align/library_manual_align_opener.h"
#include "app/subtitles/ui/generation/generate_subtitles_dialog.h"

class QWidget;

namespace vlx {

class AppProviders;
class ShellContext;

// The tools area's FFmpeg install as the Subtitle Manager's banner and the
// dashboard's FFprobe step use it: no `install` where this build cannot
// fetch the signed tools.
FfmpegInstaller ffmpegInstallerOf(AppProviders& providers);

// What manual alignment of a library item uses of the application: the
// library, the one offset lane, the player, FFmpeg, the audio sync run, the
// debug report and the settings.
LibraryManualAlignServices libraryManualAlignServices(ShellContext& shell);

// What the single-file "Generate subtitles" dialog uses of the application:
// the queue, the settings, the catalogue's speech models with the model
// picker's services, the readiness check and the recommended model.
GenerateDialogServices singleFileGenerationServices(ShellContext& shell);

// The dashboard's "Add subtitles": the Subtitles page, then the batch
// generation dialog over the window (after the one-time explanation).
void openSubtitleGenerationFromDashboard(ShellContext& shell);

// The home page "Subtitles": the Subtitle Manager over the library, its
// review queue and the subtitle editor.
QWidget* makeSubtitleManagerPage(ShellContext& shell);

// The settings pages "AI Models" and "Lumaquill" over the shipped catalogue,
// the application's model folders and its one model downloader.
QWidget* makeAiModelsPage(ShellContext& shell);
QWidget* makeLumaquillPage(ShellContext& shell);

}  // namespace vlx
