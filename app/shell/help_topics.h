#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The topics of the in-app help, in the order the help lists them.
enum class HelpTopic {
    GettingStarted,
    ThisInstall,
    SwitchingYard,
    Corvanta,
    Pipelines,
    Subtitles,
    AudioQuality,
    TrackRecord,
    ComparisonTool,
    ReportsNotifications,
    ApiMcp,
    AiModels,
    PatternAssist,
    PrivacyDataFlow,
    Security,
    Licenses,
    LiabilityTerms,
};

QString helpTopicTitle(HelpTopic topic);
// The name of the topic's own icon among the application's icons.
QString helpTopicIcon(HelpTopic topic);
// The topic's article among the application's assets.
QString helpTopicAsset(HelpTopic topic);
// Every topic, in list order.
std::vector<HelpTopic> helpTopics();
// Whether the topic's feature is still to come in a later version (its row
// says "coming soon").
bool helpTopicIsComingSoon(HelpTopic topic);

// One piece of a help article: markdown text, or a line that links to a
// settings category ("[Label](settings:<category id>)").
struct HelpArticlePart {
    QString markdown;
    QString linkLabel;
    QString linkCategory;
    bool isLink() const { return !linkCategory.isEmpty(); }
};

// Splits an article at its settings links, keeping the order.
std::vector<HelpArticlePart> splitHelpArticle(const QString& text);

}  // namespace vlx
