#include "app/catalog/roots/root_kinds.h"

#include "app/core/contains_any.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace vlx {

namespace {

const QRegularExpression& homeVideoFolderPattern() {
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
    const QString name = parts.isEmpty() ? QString() : parts.takeLast().toLower();
    const QString parent = parts.isEmpty() ? QString() : parts.last().toLower();
    return {name, parent};
}

}  // namespace

const std::vector<RootKindChoice>& rootKindChoices() {
    static const std::vector<RootKindChoice> choices{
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

QString guessRootKind(const QString& folderPath) {
    const auto [name, parent] = lastTwoNames(folderPath);
    if (name.contains(homeVideoFolderPattern())) return QStringLiteral("Home");
    if (name.contains(photoFolderPattern())) return QStringLiteral("Home");
    if (dateFolderPattern().match(name).hasMatch()) return QStringLiteral("Home");
    if (parent.contains(photoFolderPattern())) return QStringLiteral("Home");
    if (isMovieWord(name)) return QStringLiteral("Movie");
    if (isTvWord(name)) return QStringLiteral("TV");
    if (containsAny(name, {"image", "music", "audio", "podcast"})) return QStringLiteral("Media");
    if (isMovieWord(parent)) return QStringLiteral("Movie");
    if (isTvWord(parent)) return QStringLiteral("TV");
    return QStringLiteral("All");
}

QString defaultRootKindFor(const QString& folderPath) {
    const QString guess = guessRootKind(folderPath);
    const auto& choices = rootKindChoices();
    const bool pickable = std::any_of(choices.begin(), choices.end(),
                                      [&](const RootKindChoice& choice) { return choice.value == guess; });
    return pickable ? guess : QStringLiteral("Media");
}

QString rootKindLabel(const QString& storedKind) {
    if (storedKind == QLatin1String("All")) return QStringLiteral("Mixed");
    for (const RootKindChoice& choice : rootKindChoices()) {
        if (choice.value == storedKind) return choice.label;
    }
    return storedKind;
}

bool coveredByTvScan(const QString& storedKind) {
    return storedKind == QLatin1String("TV") || storedKind == QLatin1String("All") ||
           storedKind == QLatin1String("Media");
}

bool coveredByMovieScan(const QString& storedKind) {
    return storedKind == QLatin1String("Movie") || storedKind == QLatin1String("All") ||
           storedKind == QLatin1String("Media");
}

}  // namespace vlx
