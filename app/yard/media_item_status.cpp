#include "app/yard/media_item_status.h"

#include "app/core/untrusted_json.h"
#include "app/naming/folder_layouts.h"

namespace vlx {

namespace {

bool is(const QString& text, const char* word) {
    return text == QLatin1String(word);
}

int unrecognisedSortRank(const StoredYardStatus& status) {
    if (statusNames(status, YardStatus::Error) || statusNames(status, YardStatus::Conflict)) return 0;
    if (statusNames(status, YardStatus::Ready)) return 5;
    return 7;
}

bool hasName(const MediaItem& item) {
    return item.newName && !item.newName->isEmpty();
}

}  // namespace

bool isPlaceholderName(const std::optional<QString>& newName) {
    return newName && (is(*newName, FetchingDetailsPlaceholder) || is(*newName, QueuedPlaceholder));
}

QString statusMeaning(const StoredYardStatus& status) {
    using enum YardStatus;
    static const std::pair<YardStatus, const char*> meanings[] = {
        {Ready, "Verified Match: Show and Episode found in API."},
        {LocalReady, "Unverified Match: Show found, but Episode not confirmed by API."},
        {Review, "Low Confidence: Check name manually."},
        {Ambiguous, "Multiple shows found with this name. Select correct one."},
        {NoAction, "File is already named correctly."},
        {Duplicate, "Exact file duplicate found in list."},
        {VersionConflict, "Different file for same episode (e.g. 720p vs 1080p)."},
        {Error, "Processing Error. See item log."},
    };
    for (const auto& [explained, meaning] : meanings) {
        if (status == explained) return QString::fromUtf8(meaning);
    }
    return status.text();
}

YardStatus statusForProposedMatch(bool confirmedByService) {
    return confirmedByService ? YardStatus::Ready : YardStatus::Review;
}

std::vector<Json> decodeJsonListOrEmpty(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return {};
    const Json value = parseUntrustedJson<Json>(text->toUtf8());
    if (!value.is_array()) return {};
    return std::vector<Json>(value.begin(), value.end());
}

int candidateCount(const std::optional<QString>& candidatesJson) {
    return static_cast<int>(decodeJsonListOrEmpty(candidatesJson).size());
}

bool isApprovable(const MediaItem& item) {
    using enum YardStatus;
    const YardStatus s = item.status.value();
    return (s == Pending || s == Unsure || s == LocalReady || s == Review) && hasName(item);
}

bool isApprovable(const std::optional<MediaItem>& item) {
    return item && isApprovable(*item);
}

bool isRenamable(const MediaItem& item) {
    return item.status == YardStatus::Ready && hasName(item);
}

bool isRenamable(const std::optional<MediaItem>& item) {
    return item && isRenamable(*item);
}

bool hasMutedProposal(const StoredYardStatus& status) {
    using enum YardStatus;
    const YardStatus s = status.value();
    return s == NoAction || s == Duplicate || s == VersionConflict || s == Ambiguous;
}

bool hasIdentifier(const MediaItem& item) {
    return item.tmdbId.has_value() || item.tvdbId.has_value();
}

bool hasConfirmedShow(const MediaItem& item) {
    return item.manualOverride && item.tvdbId.has_value();
}

bool markNoActionIfUnchanged(MediaItem& item, const QString& organiseKey) {
    if (!targetEqualsCurrentPath(item, organiseKey)) return false;
    item.status = YardStatus::NoAction;
    return true;
}

bool statusNames(const StoredYardStatus& stored, YardStatus status) {
    if (stored == YardStatus::Unrecognised) return stored.text().contains(wordText(status));
    return stored == status;
}

int statusSortRank(const StoredYardStatus& status) {
    switch (status.value()) {
        case YardStatus::Error:
        case YardStatus::Conflict:
            return 0;
        case YardStatus::Duplicate:
            return 1;
        case YardStatus::VersionConflict:
            return 2;
        case YardStatus::Ambiguous:
            return 3;
        case YardStatus::Review:
            return 4;
        case YardStatus::Ready:
        case YardStatus::LocalReady:
            return 5;
        case YardStatus::NoAction:
            return 6;
        case YardStatus::Unrecognised:
            return unrecognisedSortRank(status);
        case YardStatus::Pending:
        case YardStatus::Processing:
        case YardStatus::Unsure:
        case YardStatus::Sidecar:
            break;
    }
    return 7;
}

}  // namespace vlx
