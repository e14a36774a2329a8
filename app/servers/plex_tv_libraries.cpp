#include "app/servers/plex_connection.h"

#include "app/servers/server_json.h"

#include <map>

namespace vlx::servers {

ServerRead<std::vector<PlexTvLibrary>> PlexConnection::readPlexTvLibraries(const PlexProgress& onProgress) const {
    const auto fail = [this](const ServerRequestError& error) {
        return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::tvLibraries, error));
    };
    const auto sections = request_.get(QStringLiteral("/library/sections"));
    if (!sections) return fail(sections.error());
    const Json* container = plexMediaContainer(*sections);
    if (!container) return fail(serverFormatError(QStringLiteral("answer has no MediaContainer")));
    std::vector<const Json*> tvSections;
    for (const Json* directory : serverJsonObjects(container, "Directory")) {
        if (serverJsonText(*directory, "type") == u"show" && !serverJsonText(*directory, "key").value_or(QString()).isEmpty())
            tvSections.push_back(directory);
    }
    const int total = static_cast<int>(tvSections.size());
    std::vector<PlexTvLibrary> libraries;
    for (int done = 0; done < total; ++done) {
        if (onProgress) onProgress(done, total);
        const Json& section = *tvSections[static_cast<size_t>(done)];
        const QString sectionPath =
            u"/library/sections/" + QString::fromLatin1(QUrl::toPercentEncoding(*serverJsonText(section, "key")));
        PlexTvLibrary library{serverJsonText(section, "title").value_or(QString()), serverJsonText(section, "agent"), std::nullopt, {}};

        const auto prefs = request_.get(sectionPath + u"/prefs");
        if (!prefs) return fail(prefs.error());
        const Json* prefsContainer = plexMediaContainer(*prefs);
        if (!prefsContainer) return fail(serverFormatError(QStringLiteral("answer has no MediaContainer")));
        for (const Json* setting : serverJsonObjects(prefsContainer, "Setting")) {
            if (serverJsonText(*setting, "id") == u"showOrdering") library.showOrdering = serverJsonText(*setting, "value");
        }

        const auto shows = plexFetchAllPages(sectionPath + u"/all", {{QStringLiteral("type"), QStringLiteral("2")}});
        if (!shows) return fail(shows.error());
        const auto episodes = plexFetchAllPages(sectionPath + u"/all", {{QStringLiteral("type"), QStringLiteral("4")}});
        if (!episodes) return fail(episodes.error());
        std::map<QString, std::vector<PlexEpisodeFile>> episodesByShow;
        for (const Json& episode : *episodes) {
            const QString showKey = serverJsonText(episode, "grandparentRatingKey").value_or(QString());
            const auto read = plexItemReader(episode, {});
            if (!read) return fail(read.error());
            if (showKey.isEmpty() || !read->filePath || read->filePath->isEmpty()) continue;
            episodesByShow[showKey].push_back({*read->filePath, read->season, read->episode});
        }
        for (const Json& show : *shows) {
            const auto grouped = episodesByShow.find(serverJsonText(show, "ratingKey").value_or(QString()));
            library.shows.push_back({serverJsonText(show, "title").value_or(QString()), serverJsonText(show, "showOrdering"),
                                     grouped == episodesByShow.end() ? std::vector<PlexEpisodeFile>{} : grouped->second});
        }
        libraries.push_back(std::move(library));
    }
    if (onProgress) onProgress(total, total);
    return libraries;
}

}  // namespace vlx::servers
