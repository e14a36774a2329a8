#pragma once

#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

// A subtitle drawn as pictures (PGS, VobSub, DVB): any codec that is not one
// of the text formats.
bool isPictureSubtitle(const MediaTrack& track);

// The picture subtitles a conversion with this profile would lose: those of
// the inventory when the profile copies subtitles into a container that cannot
// hold pictures (the MP4 family, and WebM, which holds only WebVTT).
TrackInventory pictureSubtitlesMp4CannotHold(const TranscodeProfile& profile,
                                             const std::optional<TrackInventory>& inventory);

// The language part of a sidecar's name: the track's language when it looks
// like a language code ("eng", "pt-br"), else "und". The tag comes from the
// file itself, so nothing else may reach a file name.
QString sidecarLanguageTag(const MediaTrack& track);

// The sidecar of one picture subtitle: "<base>.<language>.mks", or
// "<base>.<language>.<n>.mks" from n = 2 while `taken` says the name is in
// use; base is the output's folder with the input's name without extension.
// None when every name up to 999 is taken.
std::optional<QString> pictureSubtitleSidecarPath(const QString& inputPath, const QString& outputPath,
                                                  const MediaTrack& track,
                                                  const std::function<bool(const QString&)>& taken);

// The ffmpeg arguments that copy one subtitle stream into its sidecar.
QStringList pictureSubtitleExtractArgs(const QString& inputPath, int streamIndex, const QString& sidecarPath);

// "1 of 2 picture subtitle tracks could not be saved beside the file", or
// none when every lost track was saved.
std::optional<QString> unsavedPictureSubtitlesText(int lost, int saved);

// "only 1 of 2 audio tracks and 0 of 1 subtitle track" when the converted
// file has fewer tracks than the profile should have kept (subtitles saved
// beside the file count as kept), else none.
std::optional<QString> missingTracksText(const TrackInventory& source, const TrackInventory& converted,
                                         const TranscodeProfile& profile, int savedSidecars);

}  // namespace vlx
