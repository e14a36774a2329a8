#include "app/shell/coach_tips.h"

#include "app/core/json.h"
#include "app/core/untrusted_json.h"

#include <algorithm>
#include <array>

namespace vlx {
namespace {

constexpr std::array<std::pair<CoachMilestone, const char*>, 11> kMilestoneNames{{
    {CoachMilestone::AppLaunch, "appLaunch"},
    {CoachMilestone::DashboardOpened, "dashboardOpened"},
    {CoachMilestone::FirstTipDismissed, "firstTipDismissed"},
    {CoachMilestone::InspectorOpened, "inspectorOpened"},
    {CoachMilestone::LibraryOpened, "libraryOpened"},
    {CoachMilestone::PinSetup, "pinSetup"},
    {CoachMilestone::SubtitleManagerOpened, "subtitleManagerOpened"},
    {CoachMilestone::SupportOpened, "supportOpened"},
    {CoachMilestone::SwitchingYardOpened, "switchingYardOpened"},
    {CoachMilestone::TrackRecordOpened, "trackRecordOpened"},
    {CoachMilestone::TranscodeOpened, "transcodeOpened"},
}};

Json idsToJson(const QStringList& ids) {
    Json list = Json::array();
    for (const QString& id : ids) list.push_back(id.toStdString());
    return list;
}

Result<QStringList> idsFromJson(const Json& document, const char* key) {
    QStringList ids;
    const auto found = document.find(key);
    if (found == document.end()) return ids;
    if (!found->is_array()) return tl::make_unexpected(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
    for (const Json& entry : *found) {
        if (!entry.is_string()) {
            return tl::make_unexpected(QStringLiteral("\"%1\" holds a value that is not text").arg(QLatin1String(key)));
        }
        const QString id = QString::fromStdString(entry.get<std::string>());
        if (!ids.contains(id)) ids << id;
    }
    return ids;
}

Result<bool> flagFromJson(const Json& document, const char* key, bool fallback) {
    const auto found = document.find(key);
    if (found == document.end()) return fallback;
    if (!found->is_boolean())
        return tl::make_unexpected(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
    return found->get<bool>();
}

}  // namespace

QString coachMilestoneName(CoachMilestone milestone) {
    for (const auto& [value, name] : kMilestoneNames) {
        if (value == milestone) return QString::fromLatin1(name);
    }
    return {};
}

void CoachTipCatalogue::add(const CoachTip& tip) {
    const auto same = std::find_if(tips_.begin(), tips_.end(), [&](const CoachTip& t) { return t.id == tip.id; });
    if (same != tips_.end()) {
        *same = tip;
    } else {
        tips_.push_back(tip);
    }
}

const CoachTip* CoachTipCatalogue::find(const QString& id) const {
    const auto found = std::find_if(tips_.begin(), tips_.end(), [&](const CoachTip& t) { return t.id == id; });
    return found == tips_.end() ? nullptr : &*found;
}

std::vector<CoachTip> CoachTipCatalogue::tipsFor(const QString& event) const {
    std::vector<CoachTip> offered;
    std::copy_if(tips_.begin(), tips_.end(), std::back_inserter(offered),
                 [&](const CoachTip& tip) { return tip.event == event; });
    return offered;
}

QString encodeCoachTipState(const CoachTipState& state) {
    Json document = Json::object();
    document["schemaVersion"] = state.schemaVersion;
    document["shownIds"] = idsToJson(state.shownIds);
    document["queuedIds"] = idsToJson(state.queuedIds);
    document["lastShownAt"] =
        state.lastShownAt ? Json(state.lastShownAt->toUTC().toString(Qt::ISODateWithMs).toStdString()) : Json(nullptr);
    document["globallyEnabled"] = state.globallyEnabled;
    document["firstDismissRecorded"] = state.firstDismissRecorded;
    return QString::fromStdString(document.dump());
}

Result<CoachTipState> decodeCoachTipState(const QString& text) {
    const Json document = parseUntrustedJson<Json>(text.toUtf8());
    if (document.is_discarded()) return tl::make_unexpected(QStringLiteral("the text is not JSON"));
    if (!document.is_object()) return tl::make_unexpected(QStringLiteral("not a JSON object"));

    CoachTipState state;
    if (const auto version = document.find("schemaVersion"); version != document.end()) {
        if (!version->is_number_integer())
            return tl::make_unexpected(QStringLiteral("\"schemaVersion\" is not a number"));
        if (version->get<int>() != CoachTipState::kSchemaVersion) {
            return tl::make_unexpected(QStringLiteral("unsupported schema version %1").arg(version->get<int>()));
        }
    }
    auto shown = idsFromJson(document, "shownIds");
    if (!shown) return tl::make_unexpected(shown.error());
    auto queued = idsFromJson(document, "queuedIds");
    if (!queued) return tl::make_unexpected(queued.error());
    state.shownIds = *shown;
    state.queuedIds = *queued;

    if (const auto last = document.find("lastShownAt"); last != document.end() && !last->is_null()) {
        if (!last->is_string()) return tl::make_unexpected(QStringLiteral("\"lastShownAt\" is not a time"));
        const QDateTime at = QDateTime::fromString(QString::fromStdString(last->get<std::string>()), Qt::ISODateWithMs);
        if (!at.isValid()) return tl::make_unexpected(QStringLiteral("\"lastShownAt\" is not a time"));
        state.lastShownAt = at;
    }
    auto enabled = flagFromJson(document, "globallyEnabled", true);
    if (!enabled) return tl::make_unexpected(enabled.error());
    auto firstDismiss = flagFromJson(document, "firstDismissRecorded", false);
    if (!firstDismiss) return tl::make_unexpected(firstDismiss.error());
    state.globallyEnabled = *enabled;
    state.firstDismissRecorded = *firstDismiss;
    return state;
}

}  // namespace vlx
