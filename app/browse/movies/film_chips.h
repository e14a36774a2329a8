#pragma once

#include "app/db/tables/library_movies.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The coloured chips of a film's list row: what kind of HDR, video and audio
// the file carries, and the verdict of the quality check.
enum class FilmChipKind { Hdr, Video, Audio };

struct FilmChip {
    FilmChipKind kind;
    QString text;
    friend bool operator==(const FilmChip&, const FilmChip&) = default;
};

// The HDR chip (only for HDR files), the video chip and the audio chip (each
// only when the codec is known), in that order. Codecs are compared in lower
// case as whole values; an unknown one is shown as stored, in upper case.
// E-AC-3 ("eac3", "dd+") is Dolby Digital Plus and reads "DD+": it may carry
// Atmos, but nothing stored says it does.
std::vector<FilmChip> filmCodecChips(const LibraryMovie& film);
// The same chips from the facts of any library file.
std::vector<FilmChip> codecChips(bool isHdr, const std::optional<QString>& hdrFormat,
                                 const std::optional<QString>& videoCodec, const std::optional<QString>& audioCodec);

// The palette tone a quality chip is drawn in.
enum class QualityChipTone { Success, Warning, Accent, Muted };

struct QualityChip {
    QString text;
    QualityChipTone tone;
    friend bool operator==(const QualityChip&, const QualityChip&) = default;
};

// "Good", "Low quality", "Oversized", or "?" for a verdict this build does not
// know; none while the verdict is "unknown".
std::optional<QualityChip> qualityVerdictChip(const QString& verdict);

}  // namespace vlx
