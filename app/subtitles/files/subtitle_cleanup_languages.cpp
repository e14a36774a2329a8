#include "app/subtitles/files/sidecar_name_grammar.h"
#include "app/core/file_name_split.h"
#include "app/subtitles/files/subtitle_cleanup.h"
#include "app/subtitles/files/subtitle_cleanup_walk.h"

#include <QHash>

namespace vlx {
namespace {

// The clean-up's own alias groups: each code stands for the others of its group.
const QHash<QString, QStringList>& cleanupAliasPartners() {
    static const QHash<QString, QStringList> partners = [] {
        const QStringList groups{
            QStringLiteral("en eng"),     QStringLiteral("es spa"),     QStringLiteral("fr fra fre"),
            QStringLiteral("de deu ger"), QStringLiteral("ja jpn"),     QStringLiteral("ko kor"),
            QStringLiteral("zh chi zho"), QStringLiteral("pt por"),     QStringLiteral("it ita"),
            QStringLiteral("ru rus"),     QStringLiteral("nl nld dut"), QStringLiteral("sv swe"),
            QStringLiteral("no nor"),     QStringLiteral("da dan"),     QStringLiteral("fi fin"),
            QStringLiteral("pl pol"),     QStringLiteral("ar ara"),     QStringLiteral("hi hin")};
        QHash<QString, QStringList> made;
        for (const QString& group : groups) {
            const QStringList codes = group.split(u' ');
            for (const QString& code : codes) {
                QStringList others = codes;
                others.removeAll(code);
                made.insert(code, others);
            }
        }
        return made;
    }();
    return partners;
}

}  // namespace

std::optional<QString> subtitleLanguageFor(const QString& subtitlePath, const std::optional<QString>& videoStem) {
    const QString name = cleanupNameOf(subtitlePath);
    std::optional<QString> language;
    if (videoStem) {
        const QString stem = fileStemOf(name);
        const QString extension = dottedExtensionOf(name);
        // Only what follows the video's own name can say a language: "The
        // End.srt" beside "The End.mkv" says none.
        const QString rest = stem.mid(videoStem->size());
        if (!rest.isEmpty()) {
            language = parseSubtitleName(QStringLiteral("x") + rest + extension, QStringLiteral("x")).language;
        }
    } else {
        language = parseSubtitleName(name).language;
    }
    if (language) return language;
    const QString folder = cleanupFolderOf(subtitlePath);
    const QString above = cleanupFolderOf(folder);
    if (folder.isEmpty() || folder == QLatin1String("/") || above.isEmpty() ||
        !isSubtitleFolderName(cleanupNameOf(above)))
        return std::nullopt;
    return knownLanguageCode(cleanupNameOf(folder).trimmed().toLower());
}

QStringList expandRetainedLanguages(const QStringList& retained) {
    QStringList expanded;
    const auto add = [&](const QString& code) {
        if (!code.isEmpty() && !expanded.contains(code)) expanded << code;
    };
    for (const QString& entry : retained) {
        const QString code = entry.trimmed().toLower();
        add(code);
        for (const QString& partner : cleanupAliasPartners().value(code)) add(partner);
        if (const auto canonical = knownLanguageCode(code)) add(*canonical);
    }
    return expanded;
}

}  // namespace vlx
