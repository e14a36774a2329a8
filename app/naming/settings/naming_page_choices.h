#pragma once

#include "app/naming/organise_layouts.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vlx {

class SettingsStore;

// The choices the Naming settings page offers and the texts it shows beside
// them. Pure data over the naming settings, so the page holds no rule of its own.

// One folder layout as the page lists it: its label and an example path.
template <class Layout>
struct LayoutChoice {
    Layout layout;
    QString label;
    QString example;
};

// In the order the drop-downs list them.
const std::vector<LayoutChoice<TvFolderLayout>>& tvLayoutChoices();
const std::vector<LayoutChoice<MovieFolderLayout>>& movieLayoutChoices();
// The entry text of a drop-down: the label, " · " and the example.
template <class Layout>
QString layoutEntryText(const LayoutChoice<Layout>& choice) {
    return choice.label + QStringLiteral("  ·  ") + choice.example;
}
// "Episodes go to: <example>" and "Films go to: <example>".
QString tvDestinationLine(TvFolderLayout layout);
QString movieDestinationLine(MovieFolderLayout layout);

// The notes a film layout adds under its drop-down, in the order shown.
enum class FilmLayoutNote { GenreUnsorted, YearUnsorted, NoFilmFolder };
std::vector<FilmLayoutNote> filmLayoutNotes(MovieFolderLayout layout);
QString filmLayoutNoteText(FilmLayoutNote note);

// (value, label) pairs of the two text settings.
const std::vector<std::pair<QString, QString>>& multiEpisodeTitleChoices();
const std::vector<std::pair<QString, QString>>& wordCapitalizationChoices();

// What happens after a rename, each a switch of its own.
enum class PostRenameSwitch { AutoEmbed, AutoWriteNfo, RenameSubtitles, AutoRescanServers };
struct PostRenameSwitchText {
    PostRenameSwitch which;
    QString key;  // the setting
    QString label;
    QString caption;
};
// In the order the page shows them.
const std::vector<PostRenameSwitchText>& postRenameSwitches();
bool postRenameSwitchValue(const SettingsStore& settings, PostRenameSwitch which);

}  // namespace vlx
