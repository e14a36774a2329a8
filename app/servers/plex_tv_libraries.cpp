#include "app/servers/plex_connection.h"

#include "app/core/json_number.h"

#include <map>

namespace vlx::servers {
namespace {

std::optional<QString> tvText(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (found->is_string()) return QString::fromStdString(found->get<std::string>());
    if (found->is_number_integer()) return QString::number(found->get<qint64>());
    return std::nullopt;
}

std::optional<int> tvIndex(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return std::nullopt;
    return jsonWholeNumber<int>(object.at(key));
}

std::vector<const Json*> tvObjects(const Json& object, const char* key) {
    std::vector<const Json*> entries;
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_array()) return entries;
    for (const Json& entry : object.at(key)) {
        if (entry.is_object()) entries.push_back(&entry);
    }
    return entries;
}

const Json* tvContainer(const ServerAnswer& answer) {
    if (!answer.json || !answer.json->is_object() || !answer.json->contains("MediaContainer")) return nullptr;
    const Json& container = answer.json->at("MediaContainer");
    return container.is_object() ? &container : nullptr;
}

std::optional<QString> episodeFileOf(const Json& episode) {
    const std::vector<const Json*> media = tvObjects(episode, "Media");
    const std::vector<const Json*> parts = media.empty() ? std::vector<const Json*>{} : tvObjects(*media.front(), "Part");
    const std::optional<QString> file = parts.empty() ? std::nullopt : tvText(*parts.front(), "file");
    if (!file || file->isEmpty()) return std::nullopt;
    return file;
}

ServerRequestError tvNoContainer() {
    return ServerRequestError{ServerRequestErrorKind::format, HttpErrorKind::none, 0, {},
                              QStringLiteral("answer has no MediaContainer")};
}

}  // namespace

ServerRead<std::vector<PlexTvLibrary>> PlexConnection::readPlexTvLibraries(const PlexProgress& onProgress) const {
    const auto fail = [this](const ServerRequestError& error) {
        return tl::make_unexpected(serverReadError(serverType(), ServerReadTarget::tvLibraries, error));
    };
    const auto sections = request_.get(QStringLiteral("/library/sections"));
    if (!sections) return fail(sections.error());
    const Json* container = tvContainer(*sections);
    if (!container) return fail(tvNoContainer());
    std::vector<const Json*> tvSections;
    for (const Json* directory : tvObjects(*container, "Directory")) {
        if (tvText(*directory, "type") == u"show" && !tvText(*directory, "key").value_or(QString()).isEmpty())
            tvSections.push_back(directory);
    }
    const int total = static_cast<int>(tvSections.size());
    std::vector<PlexTvLibrary> libraries;
    for (int done = 0; done < total; ++done) {
        if (onProgress) onProgress(done, total);
        const Json& section = *tvSections[static_cast<size_t>(done)];
        const QString sectionPath =
            u"/library/sections/" + QString::fromLatin1(QUrl::toPercentEncoding(*tvText(section, "key")));
        PlexTvLibrary library{tvText(section, "title").value_or(QString()), tvText(section, "agent"), std::nullopt, {}};

        const auto prefs = request_.get(sectionPath + u"/prefs");
        if (!prefs) return fail(prefs.error());
        const Json* prefsContainer = tvContainer(*prefs);
        if (!prefsContainer) return fail(tvNoContainer());
        for (const Json* setting : tvObjects(*prefsContainer, "Setting")) {
            if (tvText(*setting, "id") == u"showOrdering") library.showOrdering = tvText(*setting, "value");
        }

        const auto shows = fetchAllPages(sectionPath + u"/all", {{QStringLiteral("type"), QStringLiteral("2")}});
        if (!shows) return fail(shows.error());
        const auto episodes = fetchAllPages(sectionPath + u"/all", {{QStringLiteral("type"), QStringLiteral("4")}});
        if (!episodes) return fail(episodes.error());
        std::map<QString, std::vector<PlexEpisodeFile>> episodesByShow;
        for (const Json& episode : *episodes) {
            const QString showKey = tvText(episode, "grandparentRatingKey").value_or(QString());
            const std::optional<QString> file = episodeFileOf(episode);
            if (showKey.isEmpty() || !file) continue;
            episodesByShow[showKey].push_back({*file, tvIndex(episode, "parentIndex"), tvIndex(episode, "index")});
        }
        for (const Json& show : *shows) {
            const auto grouped = episodesByShow.find(tvText(show, "ratingKey").value_or(QString()));
            library.shows.push_back({tvText(show, "title").value_or(QString()), tvText(show, "showOrdering"),
                                     grouped == episodesByShow.end() ? std::vector<PlexEpisodeFile>{} : grouped->second});
        }
        libraries.push_back(std::move(library));
    }
    if (onProgress) onProgress(total, total);
    return libraries;
}

}  // namespace vlx::servers
