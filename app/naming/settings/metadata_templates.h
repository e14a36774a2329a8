#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class SettingsStore;

// The texts that compose the title and description fields when tags are
// embedded into a media file or an NFO file is written beside it.
struct MetadataTemplates {
    QString episodeTitle;        // "metadata_template_episode_title"
    QString episodeDescription;  // "metadata_template_episode_description"
    QString movieTitle;          // "metadata_template_movie_title"
    QString movieDescription;    // "metadata_template_movie_description"
    QString showDescription;     // "metadata_template_show_description"
    bool operator==(const MetadataTemplates&) const = default;
};

// The built-in templates.
MetadataTemplates defaultMetadataTemplates();

// Each template as stored; a key that is absent gives its default, while a
// stored empty text stays an empty template.
MetadataTemplates loadMetadataTemplates(const SettingsStore& settings);

// Stores the five templates in one change, each cleaned of control and
// invisible formatting characters and cut to kMaxMetadataTemplateLength code
// points, never trimmed. False while the settings cannot be written (the
// texts are still kept and written later, see SettingsStore).
inline constexpr int kMaxMetadataTemplateLength = 4096;
bool saveMetadataTemplates(SettingsStore& settings, const MetadataTemplates& templates);
bool restoreDefaultMetadataTemplates(SettingsStore& settings);

// The help the templates card shows under "Show available variables": the
// variables a template can name, the fallback and padding syntax.
QString metadataTemplateVariablesText();

// A template read once into literal text and placeholders. A placeholder is
// "{name}", "{name:0Nd}" (a whole number padded with zeros to N digits) or
// "{name|"fallback"}" (the fallback when the value is empty or missing), the
// two options in that order. Braces that form no placeholder are kept as text.
// Values are put in as they are: a value that itself holds braces is never read
// as a placeholder.
class MetadataTemplate {
public:
    explicit MetadataTemplate(const QString& text);

    QString render(const QHash<QString, QString>& values) const;

private:
    struct Segment {
        QString text;  // the literal text, or the placeholder's variable name
        bool placeholder = false;
        int width = 0;
        std::optional<QString> fallback;
    };
    std::vector<Segment> segments_;
};

}  // namespace vlx
