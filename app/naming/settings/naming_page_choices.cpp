#include "app/naming/settings/naming_page_choices.h"

#include "app/naming/settings/naming_settings.h"

namespace vlx {

const std::vector<LayoutChoice<TvFolderLayout>>& tvLayoutChoices() {
    static const std::vector<LayoutChoice<TvFolderLayout>> choices{
        {TvFolderLayout::InPlace, QStringLiteral("Keep in its folder"), QStringLiteral("Example Show - S01E01.mkv")},
        {TvFolderLayout::Show, QStringLiteral("A folder per show"),
         QStringLiteral("TV Shows / Example Show / Example Show - S01E01.mkv")},
        {TvFolderLayout::ShowSeason, QStringLiteral("Show and season folders"),
         QStringLiteral("TV Shows / Example Show / Season 01 / Example Show - S01E01.mkv")},
    };
    return choices;
}

const std::vector<LayoutChoice<MovieFolderLayout>>& movieLayoutChoices() {
    static const std::vector<LayoutChoice<MovieFolderLayout>> choices{
        {MovieFolderLayout::InPlace, QStringLiteral("Keep in its folder"), QStringLiteral("My Movie (2020).mkv")},
        {MovieFolderLayout::MoviesFolder, QStringLiteral("No film folders"),
         QStringLiteral("Movies / My Movie (2020).mkv")},
        {MovieFolderLayout::TitleFolder, QStringLiteral("A folder per film"),
         QStringLiteral("Movies / My Movie (2020) / My Movie (2020).mkv")},
        {MovieFolderLayout::Genre, QStringLiteral("Genre folders, no film folders"),
         QStringLiteral("Movies / Genre / My Movie (2020).mkv")},
        {MovieFolderLayout::GenreTitle, QStringLiteral("Genre folders, a folder per film"),
         QStringLiteral("Movies / Genre / My Movie (2020) / My Movie (2020).mkv")},
        {MovieFolderLayout::Year, QStringLiteral("Year folders, no film folders"),
         QStringLiteral("Movies / Year / My Movie (2020).mkv")},
        {MovieFolderLayout::YearTitle, QStringLiteral("Year folders, a folder per film"),
         QStringLiteral("Movies / Year / My Movie (2020) / My Movie (2020).mkv")},
    };
    return choices;
}

namespace {

template <class Layout>
QString exampleOf(const std::vector<LayoutChoice<Layout>>& choices, Layout layout) {
    for (const auto& choice : choices) {
        if (choice.layout == layout) return choice.example;
    }
    return QString();
}

}  // namespace

QString tvDestinationLine(TvFolderLayout layout) {
    return QStringLiteral("Episodes go to: ") + exampleOf(tvLayoutChoices(), layout);
}

QString movieDestinationLine(MovieFolderLayout layout) {
    return QStringLiteral("Films go to: ") + exampleOf(movieLayoutChoices(), layout);
}

std::vector<FilmLayoutNote> filmLayoutNotes(MovieFolderLayout layout) {
    std::vector<FilmLayoutNote> notes;
    if (layout == MovieFolderLayout::Genre || layout == MovieFolderLayout::GenreTitle) {
        notes.push_back(FilmLayoutNote::GenreUnsorted);
    }
    if (layout == MovieFolderLayout::Year || layout == MovieFolderLayout::YearTitle) {
        notes.push_back(FilmLayoutNote::YearUnsorted);
    }
    // The layouts that put films side by side in one folder.
    if (layout == MovieFolderLayout::MoviesFolder || layout == MovieFolderLayout::Genre ||
        layout == MovieFolderLayout::Year) {
        notes.push_back(FilmLayoutNote::NoFilmFolder);
    }
    return notes;
}

QString filmLayoutNoteText(FilmLayoutNote note) {
    switch (note) {
        case FilmLayoutNote::GenreUnsorted:
            return QStringLiteral(
                "A film goes under the first genre its record lists. A film with no genre goes in \"Unsorted\".");
        case FilmLayoutNote::YearUnsorted:
            return QStringLiteral(
                "The year is the film's release year, even when \"Include year in proposed movie names\" is off. A "
                "film with no known year goes in \"Unsorted\".");
        case FilmLayoutNote::NoFilmFolder:
            return QStringLiteral(
                "Jellyfin expects a folder per film, and needs one for several versions of a film and for extras. "
                "Plex works either way.");
    }
    return QString();
}

const std::vector<std::pair<QString, QString>>& multiEpisodeTitleChoices() {
    static const std::vector<std::pair<QString, QString>> choices{
        {QStringLiteral("first"), QStringLiteral("First episode title only")},
        {QStringLiteral("all"), QStringLiteral("All episode titles, joined by \" & \"")},
        {QStringLiteral("none"), QStringLiteral("No episode title")},
    };
    return choices;
}

const std::vector<std::pair<QString, QString>>& wordCapitalizationChoices() {
    static const std::vector<std::pair<QString, QString>> choices{
        {QStringLiteral("as_matched"), QStringLiteral("As matched (preserve source casing)")},
        {QStringLiteral("title_case"), QStringLiteral("Title Case (capitalize each word)")},
        {QStringLiteral("upper"), QStringLiteral("UPPERCASE")},
        {QStringLiteral("lower"), QStringLiteral("lowercase")},
    };
    return choices;
}

const std::vector<PostRenameSwitchText>& postRenameSwitches() {
    static const std::vector<PostRenameSwitchText> switches{
        {PostRenameSwitch::AutoEmbed, QStringLiteral("auto_embed_after_rename"),
         QStringLiteral("Auto-embed metadata into renamed files"),
         QStringLiteral("When on, the Switching Yard runs the metadata writer (ffmpeg) immediately after each "
                        "successful rename so tags (title, show, season, episode) land in the file itself. Off by "
                        "default — embedding adds a few seconds per file and rewrites the container.")},
        {PostRenameSwitch::AutoWriteNfo, QStringLiteral("auto_write_nfo_after_rename"),
         QStringLiteral("Auto-write Kodi / Jellyfin .nfo sidecar"),
         QStringLiteral("When on, the Switching Yard generates a Kodi-style XML sidecar (<file>.nfo) next to each "
                        "renamed file. Media servers (Kodi, Jellyfin, Emby) pick it up for matching + display without "
                        "scraping the web. Independent of the embed option above — many libraries want both. Off by "
                        "default; safe to enable retroactively (the writer is append-only at the path level).")},
        {PostRenameSwitch::RenameSubtitles, QStringLiteral("rename_subtitles_with_video"),
         QStringLiteral("Rename subtitle files with their video"),
         QStringLiteral("When on, a subtitle beside a renamed video (or in a Subs folder under it) is renamed to "
                        "match, as Example Show - S01E01.en.srt, and lands beside the video. Each one is its own "
                        "Track Record row, so undo puts it back. A subtitle whose language is not in its name or its "
                        "folder is left as it is and listed after the rename, never given a guessed language.")},
        {PostRenameSwitch::AutoRescanServers, QStringLiteral("auto_rescan_servers_after_rename"),
         QStringLiteral("Ask media servers to rescan after each batch"),
         QStringLiteral("When on, every configured Plex / Jellyfin connection gets a rescan request once the batch "
                        "finishes. Useful when your server runs in scheduled-scan mode and you want renamed files to "
                        "appear immediately. Skipped silently when no server connections are configured.")},
    };
    return switches;
}

bool postRenameSwitchValue(const SettingsStore& settings, PostRenameSwitch which) {
    switch (which) {
        case PostRenameSwitch::AutoEmbed:
            return naming_settings::autoEmbedAfterRename(settings);
        case PostRenameSwitch::AutoWriteNfo:
            return naming_settings::autoWriteNfoAfterRename(settings);
        case PostRenameSwitch::RenameSubtitles:
            return naming_settings::renameSubtitlesWithVideo(settings);
        case PostRenameSwitch::AutoRescanServers:
            return naming_settings::autoRescanServersAfterRename(settings);
    }
    return false;
}

}  // namespace vlx
