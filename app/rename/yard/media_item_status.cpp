#include "app/rename/yard/media_item_status.h"

#include "app/core/untrusted_json.h"
#include "app/rename/naming/folder_layouts.h"

namespace vlx {

namespace {

bool is(const QString& status, const char* word) {
    return status == QLatin1String(word);
}

bool hasName(const MediaItem& item) {
    return item.newName && !item.newName->isEmpty();
}

}  // namespace

bool isPlaceholderName(const std::optional<QString>& newName) {
    return newName && (is(*newName, FetchingDetailsPlaceholder) || is(*newName, QueuedPlaceholder));
}

QString statusMeaning(const QString& status) {
    using namespace yard_status;
    static const std::pair<const char*, const char*> meanings[] = {
        {Ready, "Verified Match: Show and Episode found in API."},
        {LocalReady, "Unverified Match: Show found, but Episode not confirmed by API."},
        {Review, "Low Confidence: Check name manually."},
        {Ambiguous, "Multiple shows found with this name. Select correct one."},
        {NoAction, "File is already named correctly."},
        {Duplicate, "Exact file duplicate found in list."},
        {VersionConflict, "Different file for same episode (e.g. 720p vs 1080p)."},
        {Error, "Processing Error. See item log."},
    };
    for (const auto& [word, meaning] : meanings) {
        if (is(status, word)) return QString::fromUtf8(meaning);
    }
    return status;
}

QString statusForProposedMatch(bool confirmedByService) {
    return QString::fromLatin1(confirmedByService ? yard_status::Ready : yard_status::Review);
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
    using namespace yard_status;
    const QString& s = item.status;
    return (is(s, Pending) || is(s, Unsure) || is(s, LocalReady) || is(s, Review)) && hasName(item);
}

bool isApprovable(const std::optional<MediaItem>& item) {
    return item && isApprovable(*item);
}

bool isRenamable(const MediaItem& item) {
    return is(item.status, yard_status::Ready) && hasName(item);
}

bool isRenamable(const std::optional<MediaItem>& item) {
    return item && isRenamable(*item);
}

bool hasMutedProposal(const QString& status) {
    using namespace yard_status;
    return is(status, NoAction) || is(status, Duplicate) || is(status, VersionConflict) || is(status, Ambiguous);
}

bool hasIdentifier(const MediaItem& item) {
    return item.tmdbId.has_value() || item.tvdbId.has_value();
}

bool hasConfirmedShow(const MediaItem& item) {
    return item.manualOverride && item.tvdbId.has_value();
}

bool markNoActionIfUnchanged(MediaItem& item, const QString& organiseKey) {
    if (!targetEqualsCurrentPath(item, organiseKey)) return false;
    item.status = QString::fromLatin1(yard_status::NoAction);
    return true;
}

int statusSortRank(const QString& status) {
    using namespace yard_status;
    // "Version Conflict" contains "Conflict" but sorts after the duplicates.
    if (status.contains(QLatin1String(Error)) ||
        (status.contains(QLatin1String(Conflict)) && !is(status, VersionConflict))) {
        return 0;
    }
    if (is(status, Duplicate)) return 1;
    if (is(status, VersionConflict)) return 2;
    if (is(status, Ambiguous)) return 3;
    if (is(status, Review)) return 4;
    if (status.contains(QLatin1String(Ready))) return 5;
    if (is(status, NoAction)) return 6;
    return 7;
}

}  // namespace vlx
