#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/chosen_names.h"
#include "app/naming/settings/naming_settings.h"

#include <QString>

#include <optional>

namespace vlx {

// The pieces of a film's name an item keeps in `name_parts_json`.
using NameParts = MediaItemNameParts;

// The naming settings a proposal run reads once.
struct ProposeOptions {
    QString format = QStringLiteral("Plex");
    QString platform = QStringLiteral("Plex");
    QString layoutText;  // "tv=<layout>;movie=<layout>"
    QString wordCapitalization = QStringLiteral("as_matched");
    QString multiEpisodeTitleMode = QStringLiteral("first");
};

// The proposal options of a naming settings snapshot.
ProposeOptions proposeOptionsOf(const NamingSettingsSnapshot& settings);

// Whether a title cannot serve as an episode title: it is missing or blank, or carries an
// episode marker (" - E05", "S01E05", "S01E05-E06", any letter case), or begins with the show
// name and carries " - E" and a digit.
bool hasEpisodeMarker(const std::optional<QString>& title, const QString& showName);

// The display name of the first stored candidate, trimmed; empty when the list is empty,
// not a list, or not JSON.
QString firstCandidateName(const std::optional<QString>& candidatesJson);

// The user's chosen name for the item's show ("TV") or film ("Movie"); nothing without
// chosen names, for other types, or when none is stored for its identifiers.
std::optional<QString> chosenNameForItem(const MediaItem& item, const std::optional<ChosenNames>& chosen);

// The folder a film moves to: filmLayoutFolderName with the parts' release year (else their
// year) for year folders, their year in the title folder and their genre.
QString movieFolderFor(const NameParts& parts, const QString& title, const ProposeOptions& options);

// Names an episode of `show` in memory: `new_name` from its season, episode, episode end,
// part and extension, with its episode title unless that carries an episode marker or the
// item covers several episodes and the multi-episode title mode is "none"; and
// `destination_path` from the TV layout. Needs season and episode.
void nameEpisodeFile(MediaItem& item, const QString& show, const ProposeOptions& options);
// Proposes the item's name and folder again, in memory (the caller saves the row): a TV item
// with season and episode is named after its chosen show name, else its first candidate's,
// else the show its file name gives; a film after its chosen name, else the title in its
// name parts. The chosen name is recorded in `name_parts_json`. Leaves alone an item the user
// named, one that was never proposed, and, unless `force`, one whose chosen name is the one
// its last proposal used. True when `new_name` or `destination_path` changed.
bool proposeItemName(MediaItem& item, const std::optional<ChosenNames>& chosen, const ProposeOptions& options,
                     bool force = false);

}  // namespace vlx
