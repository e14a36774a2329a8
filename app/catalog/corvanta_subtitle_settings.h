#pragma once

#include "app/catalog/library_notice_text.h"

#include <QString>

#include <utility>
#include <vector>

namespace vlx {

class SettingsStore;

// The subtitle preferences of the Corvanta settings page and of the setup
// wizard's subtitle step: the language
// subtitles are made in ("cvn_subtitle_language") and the media server whose
// naming the subtitle files follow ("cvn_target_server").
struct CorvantaSubtitleChoices {
    QString language = QStringLiteral("en");
    QString targetServer = QStringLiteral("plex");

    bool operator==(const CorvantaSubtitleChoices&) const = default;
};

// The languages offered, code and name, in the order shown.
const std::vector<std::pair<QString, QString>>& corvantaSubtitleLanguages();
// The naming conventions offered: "plex", "jellyfin", "generic".
const std::vector<std::pair<QString, QString>>& corvantaTargetServers();

// The stored choices; an absent or empty value reads as its default.
CorvantaSubtitleChoices readCorvantaSubtitleChoices(const SettingsStore& settings);
// Stores both choices together and waits until they are on disk; false when
// they could not be written (they are kept and written later). Blocking:
// call it off the UI thread.
bool saveCorvantaSubtitleChoices(SettingsStore& settings, const CorvantaSubtitleChoices& choices);

// What "Save subtitles" tells the user after the save.
LibraryNoticeText subtitleChoicesSavedNotice(bool saved);

// The help card beside the subtitle choices: its title "Enable default
// subtitles in Plex" and its steps.
QString plexDefaultSubtitlesHelpTitle();
QString plexDefaultSubtitlesHelp();

}  // namespace vlx
