/*
 * Guesses what a library folder holds from its path text alone, without touching the disk.
 * guessRootKind takes the last component and its parent, lower-cases both and runs them through an
 * ordered series of tests in which the first hit wins. defaultRootKindFor then checks that guess
 * against the values of rootKindChoices, so the kind question starts on a kind it really offers.
 */
#include "app/shell/setup_folder_kinds.h"

#include <QRegularExpression>

namespace vlx {
namespace {

// The match is a case-sensitive substring test, so callers pass lower-cased text and lower-case
// words.
bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (text.contains(QLatin1String(word))) return true;
    }
    return false;
}

// Accepts both separators whatever the platform: "D:\Media\TV Shows\" gives "TV Shows". A lone "/"
// survives the trimming and gives an empty name.
QString lastComponent(QString path) {
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))) path.chop(1);
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

// Gives an empty string when nothing stands before the last separator, as for "/TV" or a bare
// "TV"; "D:\TV" gives "D:".
QString parentOf(QString path) {
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))) path.chop(1);
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut <= 0 ? QString() : path.left(cut);
}

}  // namespace

const std::vector<RootKindChoice>& rootKindChoices() {
    static const std::vector<RootKindChoice> choices = {
        {QStringLiteral("TV"), QStringLiteral("TV shows"),
         QStringLiteral("Episodes, in show and season folders. Each file is matched to a series.")},
        {QStringLiteral("Movie"), QStringLiteral("Movies"),
         QStringLiteral("One film per file or folder. Each file is matched to a film.")},
        {QStringLiteral("Home"), QStringLiteral("Home media"),
         QStringLiteral("Your own photos and videos. Nothing here is looked up or matched.")},
        {QStringLiteral("Media"), QStringLiteral("Mixed"),
         QStringLiteral("A bit of everything. VLX decides file by file.")},
    };
    return choices;
}

// The order of the tests decides overlaps. "Home Movies" matches the home pattern before the
// "movie" test can claim it, and the folder's own name outranks its parent for the film and TV
// words.
QString guessRootKind(const QString& path) {
    static const QRegularExpression homeVideo(QStringLiteral("home[ ._-]*(video|movie)|family|camcorder|personal"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression photo(
        QStringLiteral("photo|picture|camera|dcim|immich|google[ _-]?photos|icloud|phone"),
        QRegularExpression::CaseInsensitiveOption);
    // Takes a year with up to two further two-digit parts, such as "2021", "2021-07" or
    // "2021-07-04". The anchors keep a title that merely contains a year from counting as a dated
    // folder.
    static const QRegularExpression dateFolder(QStringLiteral("^(19|20)\\d\\d([ ._-]\\d\\d){0,2}$"));

    const QString name = lastComponent(path).toLower();
    const QString parent = lastComponent(parentOf(path)).toLower();
    if (homeVideo.match(name).hasMatch()) return QStringLiteral("Home");
    if (photo.match(name).hasMatch()) return QStringLiteral("Home");
    if (dateFolder.match(name).hasMatch()) return QStringLiteral("Home");
    if (!parent.isEmpty() && photo.match(parent).hasMatch()) return QStringLiteral("Home");
    if (containsAny(name, {"movie", "film"})) return QStringLiteral("Movie");
    if (containsAny(name, {"tv", "series", "show", "anime"})) return QStringLiteral("TV");
    if (containsAny(name, {"image", "music", "audio", "podcast"})) return QStringLiteral("Media");
    // The parent decides when the name says nothing: "D:\TV\Drama" has no known word in "drama",
    // so "tv" makes it TV.
    if (containsAny(parent, {"movie", "film"})) return QStringLiteral("Movie");
    if (containsAny(parent, {"tv", "series", "show", "anime"})) return QStringLiteral("TV");
    return QStringLiteral("All");
}

// "All" is not among the choices, so an unrecognised folder starts as "Media", the mixed kind.
QString defaultRootKindFor(const QString& path) {
    const QString guess = guessRootKind(path);
    for (const RootKindChoice& choice : rootKindChoices()) {
        if (choice.value == guess) return guess;
    }
    return QStringLiteral("Media");
}

}  // namespace vlx
