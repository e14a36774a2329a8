#include "app/shell/help_topics.h"

#include <QFile>
#include <QRegularExpression>

#include <array>

namespace vlx {
namespace {

struct TopicText {
    HelpTopic topic;
    const char* title;
    const char* asset;
};

constexpr std::array<TopicText, 17> kTopics{{
    {HelpTopic::GettingStarted, "Getting started", "getting-started"},
    {HelpTopic::ThisInstall, "This install", "this-install"},
    {HelpTopic::SwitchingYard, "Switching Yard", "switching-yard"},
    {HelpTopic::Corvanta, "Corvanta", "corvanta"},
    {HelpTopic::Pipelines, "Pipelines", "pipelines"},
    {HelpTopic::Subtitles, "Subtitles", "subtitles"},
    {HelpTopic::AudioQuality, "Audio Quality", "audio-quality"},
    {HelpTopic::TrackRecord, "Track Record", "track-record"},
    {HelpTopic::ComparisonTool, "Comparison Tool", "comparison-tool"},
    {HelpTopic::ReportsNotifications, "Reports & Notifications", "reports-notifications"},
    {HelpTopic::ApiMcp, "API & MCP", "api-mcp"},
    {HelpTopic::AiModels, "AI Models", "ai-models"},
    {HelpTopic::PatternAssist, "Pattern Assist & Rule Import", "pattern-assist"},
    {HelpTopic::PrivacyDataFlow, "Privacy & Data Flow", "privacy"},
    {HelpTopic::Security, "Security", "security"},
    {HelpTopic::Licenses, "Licenses & Attribution", "licenses"},
    {HelpTopic::LiabilityTerms, "Liability & Terms", "terms"},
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

QString helpTopicAsset(HelpTopic topic) {
    return QStringLiteral(":/assets/help/%1.md").arg(QLatin1String(textOf(topic).asset));
}

std::vector<HelpTopic> availableHelpTopics() {
    std::vector<HelpTopic> topics;
    for (const TopicText& text : kTopics) {
        if (QFile::exists(helpTopicAsset(text.topic))) topics.push_back(text.topic);
    }
    return topics;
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
