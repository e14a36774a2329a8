#include "app/shell/help_topics.h"

#include <QRegularExpression>

#include <array>

namespace vlx {
namespace {

struct TopicText {
    HelpTopic topic;
    const char* title;
    const char* asset;
    const char* icon;
};

constexpr std::array<TopicText, 17> kTopics{{
    {HelpTopic::GettingStarted, "Getting started", "getting-started", "home"},
    {HelpTopic::ThisInstall, "This install", "this-install", "desktop"},
    {HelpTopic::SwitchingYard, "Switching Yard", "switching-yard", "rename"},
    {HelpTopic::Corvanta, "Corvanta", "corvanta", "folder"},
    {HelpTopic::Pipelines, "Pipelines", "pipelines", "sync"},
    {HelpTopic::Subtitles, "Subtitles", "subtitles", "subtitles"},
    {HelpTopic::AudioQuality, "Audio Quality", "audio-quality", "media"},
    {HelpTopic::TrackRecord, "Track Record", "track-record", "folder-list"},
    {HelpTopic::ComparisonTool, "Comparison Tool", "comparison-tool", "picture"},
    {HelpTopic::ReportsNotifications, "Reports & Notifications", "reports-notifications", "report"},
    {HelpTopic::ApiMcp, "API & MCP", "api-mcp", "server"},
    {HelpTopic::AiModels, "AI Models", "ai-models", "download"},
    {HelpTopic::PatternAssist, "Pattern Assist & Rule Import", "pattern-assist", "filter"},
    {HelpTopic::PrivacyDataFlow, "Privacy & Data Flow", "privacy", "globe"},
    {HelpTopic::Security, "Security", "security", "shield"},
    {HelpTopic::Licenses, "Licenses & Attribution", "licenses", "book"},
    {HelpTopic::LiabilityTerms, "Liability & Terms", "terms", "info"},
}};

const TopicText& textOf(HelpTopic topic) {
    for (const TopicText& text : kTopics) {
        if (text.topic == topic) return text;
    }
    return kTopics.front();
}

}  // namespace

QString helpTopicTitle(HelpTopic topic) {
    return QString::fromUtf8(textOf(topic).title);
}

QString helpTopicIcon(HelpTopic topic) {
    return QString::fromUtf8(textOf(topic).icon);
}

QString helpTopicAsset(HelpTopic topic) {
    return QStringLiteral(":/assets/help/%1.md").arg(QLatin1String(textOf(topic).asset));
}

std::vector<HelpTopic> helpTopics() {
    std::vector<HelpTopic> topics;
    for (const TopicText& text : kTopics) topics.push_back(text.topic);
    return topics;
}

bool helpTopicIsComingSoon(HelpTopic topic) {
    return topic == HelpTopic::ApiMcp;
}

std::vector<HelpArticlePart> splitHelpArticle(const QString& text) {
    static const QRegularExpression link(QStringLiteral("^\\[([^\\]]+)\\]\\(settings:([A-Za-z]+)\\)$"));
    std::vector<HelpArticlePart> parts;
    QStringList pending;
    const auto flush = [&] {
        if (pending.isEmpty()) return;
        parts.push_back({pending.join(QLatin1Char('\n')), {}, {}});
        pending.clear();
    };
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = link.match(line.trimmed());
        if (match.hasMatch()) {
            flush();
            parts.push_back({{}, match.captured(1), match.captured(2)});
        } else {
            pending << line;
        }
    }
    flush();
    return parts;
}

}  // namespace vlx
