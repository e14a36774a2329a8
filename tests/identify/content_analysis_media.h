#pragma once

#include "app/core/json.h"
#include "app/identify/metadata/episode_record.h"

#include <QString>
#include <QStringList>

namespace vlx::test {

// An episode of the metadata service as the analyzers read it.
inline SeasonEpisodeRecord episodeRecord(int number, const char* name, const char* overview = "") {
    return seasonEpisodeRecordOf(Json{{"episode_number", number}, {"name", name}, {"overview", overview}});
}

// Runs the system's ffmpeg with `arguments` after "-nostdin -y -v error";
// true when it succeeded.
bool runFfmpeg(const QStringList& arguments);

// A 2 s test picture with an SRT subtitle stream holding `lines`, in MKV;
// with a `caption`, a 3 s clip with it written across the picture.
bool makeClipWithSubtitles(const QString& path, const QStringList& lines, const QString& caption = {});

// A short clip with `text` written across it in large bold letters.
bool makeClipWithCaption(const QString& path, const QString& text, int seconds);

// An executable shell script `body` named `name` in `folder`; yields its path.
QString writeScript(const QString& folder, const QString& name, const QString& body);

}  // namespace vlx::test
