#pragma once

#include "app/core/json.h"
#include "app/subtitles/verify/episode_keyword_check.h"
#include "app/subtitles/verify/episode_verifier.h"

#include <QString>

#include <functional>
#include <map>
#include <string>

namespace vlx {

class LibraryDatabase;

// Fires an automation event with its facts ("episode.show_name" and the like).
using AutomationEventSink = std::function<void(const QString& event, const std::map<std::string, Json>& facts)>;

// What checking a generated subtitle against its filed episode needs: the
// season's episode list (none: no check) and the automation rules (none: no
// event).
struct EpisodeContentCheck {
    EpisodeListSource episodeLists;
    AutomationEventSink fireEvent;
};

// "Subtitle content matches S<ss>E<ee> (<pct>%), not the episode it is filed
// as. Verify the file." or, without a suspected episode, "Subtitle content
// does not match the filed episode (<pct>%). Verify the file."
QString episodeMismatchMessage(const EpisodeVerificationResult& verdict);

// When the video is a filed episode whose dialogue matches another episode
// of its season better, marks the episode "Mismatch" with the message and
// fires "subtitle.episode.mismatch". Every failure only ends the check.
// Blocking: call it on a worker.
void checkEpisodeContent(LibraryDatabase& database, const QString& srtText, const QString& videoPath,
                         const EpisodeContentCheck& check);

}  // namespace vlx
