#pragma once

#include <functional>

class QWidget;

namespace vlx {

class AppProviders;
class ShellContext;

// The home page "Audio quality" over the application's audio balance runs.
QWidget* makeAudioQualityPage(ShellContext& shell);
// Its navigation badge: the flagged files that are not ignored.
void followFlaggedAudioCount(ShellContext& shell, QWidget* entry, std::function<void(int count)> show);
// "Audio Quality" of the Library settings.
QWidget* makeAudioQualitySettingsSection(AppProviders& providers);

}  // namespace vlx
