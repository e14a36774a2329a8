#pragma once

#include <QString>

#include <optional>

namespace vlx {

// One file (or stream address) that a player surface plays, as the screen
// that places the surface describes it. Fixed for the surface's life.
struct PlayerSource {
    QString path;  // a file path, or an address when it contains "://"
    std::optional<QString> label = {};
    std::optional<QString> sizeText = {};      // a ready-formatted size for the compare header
    std::optional<QString> subtitlePath = {};  // loaded in place of the search beside the file
    // Screens pass 100 and false; every source starts at full volume and
    // unmuted, whatever they say.
    double volume = 100;
    bool muted = false;
    // For the second source only: B plays this many milliseconds ahead of A.
    qint64 offsetMs = 0;
};

// Whether the path is a stream address rather than a local file.
bool isStreamAddress(const QString& path);

// The name shown for a source: its label without surrounding blanks when that
// is not empty, else the last component of its path.
QString sourceDisplayName(const PlayerSource& source);

}  // namespace vlx
