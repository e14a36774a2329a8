#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// A subtitle file that a player can show, with its language code when its
// name gives one.
struct SubtitleChoice {
    std::optional<QString> language;
    QString path;
};

// The subtitle files beside a video (its folder only, names matched exactly
// as the file system has them); nothing when the folder cannot be listed.
std::vector<SubtitleChoice> subtitleChoicesBeside(const QString& videoPath);

// The choice shown first: the first in English, else the first of all.
const SubtitleChoice* preferredSubtitleChoice(const std::vector<SubtitleChoice>& choices);

// The text of a choice in the subtitle menu: its language in capitals, else
// its file name.
QString subtitleOptionLabel(const SubtitleChoice& choice);

}  // namespace vlx
