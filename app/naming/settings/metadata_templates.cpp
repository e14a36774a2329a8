#include "app/naming/settings/metadata_templates.h"
#include "app/core/ascii_digits.h"

#include "app/core/settings_store.h"
#include "app/core/text_sanitizer.h"

#include <algorithm>
#include <utility>

namespace vlx {
namespace {

// Wider padding than this is no real field and would only cost memory.
constexpr int kMaxPaddingWidth = 32;

struct TemplateKey {
    const char* key;
    QString MetadataTemplates::*field;
};

const TemplateKey kKeys[] = {
    {"metadata_template_episode_title", &MetadataTemplates::episodeTitle},
    {"metadata_template_episode_description", &MetadataTemplates::episodeDescription},
    {"metadata_template_movie_title", &MetadataTemplates::movieTitle},
    {"metadata_template_movie_description", &MetadataTemplates::movieDescription},
    {"metadata_template_show_description", &MetadataTemplates::showDescription},
};

// Variable names are lower case: "{Foo}" is text, not a placeholder.
bool isNameCharacter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || isAsciiDigit(c) ||
           c == QLatin1Char('_');
}

}  // namespace

MetadataTemplates defaultMetadataTemplates() {
    return MetadataTemplates{QStringLiteral("S{season:02d}E{episode:02d} \u2014 {episode_title}"),
                             QStringLiteral("{description}"), QStringLiteral("{movie_title}"),
                             QStringLiteral("{description|\"No description available.\"}"),
                             QStringLiteral("{description}")};
}

MetadataTemplates loadMetadataTemplates(const SettingsStore& settings) {
    MetadataTemplates templates = defaultMetadataTemplates();
    for (const TemplateKey& k : kKeys) {
        if (auto stored = settings.getString(QString::fromLatin1(k.key))) templates.*k.field = *stored;
    }
    return templates;
}

bool saveMetadataTemplates(SettingsStore& settings, const MetadataTemplates& templates) {
    SettingsChanges changes;
    for (const TemplateKey& k : kKeys) {
        changes.setString(QString::fromLatin1(k.key),
                          stripInvisibleCharacters(templates.*k.field, kMaxMetadataTemplateLength, false));
    }
    return settings.apply(changes);
}

bool restoreDefaultMetadataTemplates(SettingsStore& settings) {
    return saveMetadataTemplates(settings, defaultMetadataTemplates());
}

QString metadataTemplateVariablesText() {
    static const QStringList lines{
        QStringLiteral("Variables you can use in any template:"),
        QString(),
        QStringLiteral("  {show_name}         \u2014 series name"),
        QStringLiteral("  {season:02d}        \u2014 season number, zero-padded to 2 digits"),
        QStringLiteral("  {episode:02d}       \u2014 episode number, zero-padded to 2 digits"),
        QStringLiteral("  {episode_title}     \u2014 episode title"),
        QStringLiteral("  {year}              \u2014 release year (movies) / first-aired year (shows)"),
        QStringLiteral("  {air_date}          \u2014 episode air date (YYYY-MM-DD)"),
        QStringLiteral("  {runtime}           \u2014 episode runtime in minutes"),
        QStringLiteral("  {description}       \u2014 long synopsis / plot"),
        QStringLiteral("  {tvdb_id}, {tmdb_id} \u2014 external IDs"),
        QStringLiteral("  {rating}            \u2014 content rating (TV-14, PG-13, etc.)"),
        QStringLiteral("  {network}           \u2014 broadcasting network"),
        QStringLiteral("  {resolution}        \u2014 detected video resolution (1080p, 4K, \u2026)"),
        QString(),
        QStringLiteral("Fallback syntax: {description|\"No description available.\"} \u2014 use the literal in quotes "
                       "when the value is empty."),
        QString(),
        QStringLiteral("Padding syntax: {season:02d} \u2192 zero-pad to 2 digits."),
        QString(),
        QStringLiteral("Variables that aren't present in the matched data render as empty unless you provide a "
                       "|\"fallback\" literal."),
    };
    return lines.join(u'\n');
}

MetadataTemplate::MetadataTemplate(const QString& text) {
    QString literal;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (text.at(i) != QLatin1Char('{')) {
            literal += text.at(i++);
            continue;
        }
        // Reads "{name[:0Nd][|"fallback"]}" from i; anything else leaves the brace as text.
        Segment placeholder{QString(), true, 0, std::nullopt};
        qsizetype j = i + 1;
        while (j < size && isNameCharacter(text.at(j))) placeholder.text += text.at(j++);
        bool valid = !placeholder.text.isEmpty() && !placeholder.text.front().isDigit();
        if (valid && j < size && text.at(j) == QLatin1Char(':')) {
            qsizetype digits = ++j;
            while (j < size && text.at(j).isDigit() && text.at(j).unicode() < 128) ++j;
            valid = j > digits && j < size && text.at(j) == QLatin1Char('d');
            if (valid) {
                placeholder.width = std::min(text.mid(digits, j - digits).toInt(), kMaxPaddingWidth);
                ++j;
            }
        }
        if (valid && j < size && text.at(j) == QLatin1Char('|')) {
            const qsizetype open = j + 1;
            const qsizetype close =
                open < size && text.at(open) == QLatin1Char('"') ? text.indexOf(QLatin1Char('"'), open + 1) : -1;
            valid = close > open;
            if (valid) {
                placeholder.fallback = text.mid(open + 1, close - open - 1);
                j = close + 1;
            }
        }
        valid = valid && j < size && text.at(j) == QLatin1Char('}');
        if (!valid) {
            literal += text.at(i++);
            continue;
        }
        if (!literal.isEmpty()) segments_.push_back(Segment{std::exchange(literal, QString()), false, 0, {}});
        segments_.push_back(std::move(placeholder));
        i = j + 1;
    }
    if (!literal.isEmpty()) segments_.push_back(Segment{literal, false, 0, {}});
}

QString MetadataTemplate::render(const QHash<QString, QString>& values) const {
    QString out;
    for (const Segment& segment : segments_) {
        if (!segment.placeholder) {
            out += segment.text;
            continue;
        }
        QString value = values.value(segment.text);
        if (value.trimmed().isEmpty()) {
            out += segment.fallback.value_or(QString());
            continue;
        }
        bool isNumber = false;
        const qlonglong number = value.toLongLong(&isNumber);
        if (segment.width > 0 && isNumber && number >= 0) {
            value = QString::number(number).rightJustified(segment.width, QLatin1Char('0'));
        }
        out += value;
    }
    return out;
}

}  // namespace vlx
