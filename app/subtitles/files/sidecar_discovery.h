#pragma once

#include "app/base/result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// A subtitle file beside a video, with the language its name gives.
struct FoundSidecar {
    QString path;
    std::optional<QString> language;
};

// The subtitle files beside a video (`matchSubtitleSidecars`), in listing
// order, each with the first part after the stem that is neither a tag
// ("forced", "sdh", "hi", "cc", "default") nor a whole number and has two or
// three characters ("Show.2.fr.srt" gives fr). Empty when the folder is
// missing or cannot be listed. Blocking.
std::vector<FoundSidecar> listSidecarsSync(const QString& videoPath);

// As `listSidecarsSync`, but a folder that is there and cannot be listed gives
// the reason instead of an empty list; a missing folder still lists as empty.
Result<std::vector<FoundSidecar>> listSidecarsOrWhyNot(const QString& videoPath);

// The subtitle the library records for a video, chosen from its folder's file
// names.
struct SweepSubtitleChoice {
    QString fileName;
    std::optional<QString> language;
};

// Chooses the subtitle of a video among its folder's file names (.srt, .ass,
// .ssa, .vtt, .sub): a file named exactly like the video wins at once;
// otherwise, among the files named after it (letter case aside, unless
// another video of the folder has that leading part exactly) and not after a
// longer-named video of the folder, one with a language and no copy number,
// then one with a language, then one without, each by copy number and then
// by name. None when nothing fits.
std::optional<SweepSubtitleChoice> chooseSweepSubtitle(const QString& videoFileName, const QStringList& folderNames);

}  // namespace vlx
