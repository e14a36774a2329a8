/*
 * Defines the kinds a library root can have, guesses one from a folder's path and says which kinds
 * each page's scan covers. The guess runs a fixed list of tests on the folder's name and its
 * parent's name, and the first hit wins, so the order of the tests is part of the result. The
 * pre-selected kind is that guess narrowed to what the pickers offer, and labels come from the
 * same list of choices.
 */
#include "app/catalog/roots/root_kinds.h"

#include "app/core/contains_any.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace vlx {

namespace {

const QRegularExpression& homeVideoFolderPattern() {
    // The run of separators may be empty, so "home_video", "Home - Movies" and "homevideo" all
    // match, anywhere in the name.
    static const QRegularExpression pattern(QStringLiteral("home[ ._-]*(video|movie)|family|camcorder|personal"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& photoFolderPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("photo|picture|camera|dcim|immich|google[ _-]?photos|icloud|phone"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& dateFolderPattern() {
    // Anchored at both ends: "2019", "2019-07" and "2019-07-14" match, "2019 trip" does not.
    static const QRegularExpression pattern(QStringLiteral("^(19|20)\\d\\d([ ._-]\\d\\d){0,2}$"));
    return pattern;
}

bool isMovieWord(const QString& name) {
    return containsAny(name, {"movie", "film"});
}

bool isTvWord(const QString& name) {
    return containsAny(name, {"tv", "series", "show", "anime"});
}

// The last two names of a folder path, lower-cased: (name, parent name).
std::pair<QString, QString> lastTwoNames(const QString& folderPath) {
    QString cleaned = QDir::cleanPath(folderPath.trimmed());
    QStringList parts = cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "/srv/media/TV Shows/" gives ("tv shows", "media"). The file-system root and an empty path
    // give two empty names, which match no pattern.
    const QString name = parts.isEmpty() ? QString() : parts.takeLast().toLower();
    const QString parent = parts.isEmpty() ? QString() : parts.last().toLower();
    return {name, parent};
}

}  // namespace

const std::vector<RootKindChoice>& rootKindChoices() {
    static const std::vector<RootKindChoice> choices{
        {RootKind::Tv, QStringLiteral("TV shows"),
         QStringLiteral("Episodes, in show and season folders. Each file is matched to a series.")},
        {RootKind::Movie, QStringLiteral("Movies"),
         QStringLiteral("One film per file or folder. Each file is matched to a film.")},
        {RootKind::Home, QStringLiteral("Home media"),
         QStringLiteral("Your own photos and videos. Nothing here is looked up or matched.")},
        {RootKind::Mixed, QStringLiteral("Mixed"),
         QStringLiteral("A bit of everything. VLX decides file by file.")},
    };
    return choices;
}

StoredRootKind guessRootKind(const QString& folderPath) {
    const auto [name, parent] = lastTwoNames(folderPath);
    // The home tests come first because "Home Movies" would otherwise pass for a film folder.
    if (name.contains(homeVideoFolderPattern())) return RootKind::Home;
    if (name.contains(photoFolderPattern())) return RootKind::Home;
    if (dateFolderPattern().match(name).hasMatch()) return RootKind::Home;
    // A photo parent outranks the folder's own film or TV word: "Photos/Movies" is Home.
    if (parent.contains(photoFolderPattern())) return RootKind::Home;
    if (isMovieWord(name)) return RootKind::Movie;
    if (isTvWord(name)) return RootKind::Tv;
    // Tested ahead of the parent's film and TV words, so "Movies/Music" is Mixed and not Movie.
    if (containsAny(name, {"image", "music", "audio", "podcast"})) return RootKind::Mixed;
    if (isMovieWord(parent)) return RootKind::Movie;
    if (isTvWord(parent)) return RootKind::Tv;
    return StoredRootKind::fromText(QStringLiteral("All"));
}

RootKind defaultRootKindFor(const QString& folderPath) {
    const StoredRootKind guess = guessRootKind(folderPath);
    const auto& choices = rootKindChoices();
    const bool pickable = std::any_of(choices.begin(), choices.end(), [&](const RootKindChoice& choice) {
        // Compares the stored words, not the values. A guess of "All" equals no choice's word and
        // so ends as Mixed below.
        return StoredRootKind(choice.kind).text() == guess.text();
    });
    return pickable ? guess.value() : RootKind::Mixed;
}

QString rootKindLabel(const StoredRootKind& kind) {
    for (const RootKindChoice& choice : rootKindChoices()) {
        // Compares values here, so an older word for a kind still finds its label.
        if (choice.kind == kind.value()) return choice.label;
    }
    return kind.text();
}

bool coveredByTvScan(RootKind kind) {
    return kind == RootKind::Tv || kind == RootKind::Mixed;
}

bool coveredByMovieScan(RootKind kind) {
    return kind == RootKind::Movie || kind == RootKind::Mixed;
}

}  // namespace vlx
