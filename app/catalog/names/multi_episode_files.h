#pragma once

#include <QString>

#include <QtGlobal>

#include <optional>

namespace vlx {

// The last episode a multi-episode file holds ("Show.S01E01E02.mkv" with
// season 1, episode 1 gives 2): only a range that starts at the row's season
// and episode and holds at most 10 episodes counts; nothing otherwise. The
// library keeps no column for it, so every reader takes it from the name.
std::optional<int> multiEpisodeEnd(const QString& fileName, int season, int episode);

// The episodes one file stands for: its own, and for a multi-episode file
// every further one up to the last its name gives (`multiEpisodeEnd`). Every
// count of episodes (TV Shows, the review list, the Dashboard) goes through
// it, so one library reads the same number everywhere.
struct EpisodeSpan {
    std::optional<qint64> first;  // the row's episode
    std::optional<qint64> last;   // the last episode held; the first for a single episode

    bool holdsSeveral() const { return first && last && *last > *first; }
    // How many episodes the file stands for; 1 without an episode number.
    int count() const { return holdsSeveral() ? static_cast<int>(*last - *first + 1) : 1; }
};

EpisodeSpan episodeSpanOf(const QString& fileName, std::optional<qint64> season, std::optional<qint64> episode);

}  // namespace vlx
