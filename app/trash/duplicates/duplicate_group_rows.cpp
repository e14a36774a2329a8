/*
 * Turns a duplicate group into the texts and the byte count of its card. The row's constructor
 * drives the rest: it takes over the group, settles the recommendation, and then derives title,
 * subtitle and wasted space from those two. Values a copy lacks are left out of the texts and
 * count as zero bytes in the sums.
 */
#include "app/trash/duplicates/duplicate_group_rows.h"

#include "app/browse/tvshows/episode_text.h"
#include "app/core/file_name_split.h"
#include "app/core/formatters.h"

#include <QStringList>

#include <algorithm>

namespace vlx {
namespace {

constexpr int kDescriptorsShown = 3;

std::optional<QString> titleOfCopy(const DuplicateGroupMember& copy) {
    if (copy.kind == QLatin1String("episode") && copy.show && !copy.show->isEmpty()) {
        // A code needs both numbers; with one missing the show name stands alone.
        if (copy.season && copy.episode) return *copy.show + QLatin1Char(' ') + episodeCode(copy.season, copy.episode);
        return *copy.show;
    }
    if (copy.kind == QLatin1String("movie") && copy.title && !copy.title->isEmpty()) {
        if (copy.year && !copy.year->isEmpty())
            return *copy.title + QStringLiteral(" (") + *copy.year + QLatin1Char(')');
        return *copy.title;
    }
    return std::nullopt;
}

// An unknown size adds nothing, so the wasted space is then an underestimate rather than a guess.
qint64 sizeOf(const DuplicateGroupMember& copy) {
    return copy.size.value_or(0);
}

}  // namespace

QString rowTitle(const DuplicateGroup& group) {
    // The first copy that yields a title wins, so a later copy can name the group when the front
    // one lacks its details.
    for (const DuplicateGroupMember& copy : group.members)
        if (const std::optional<QString> title = titleOfCopy(copy)) return *title;
    return group.members.empty() ? QString() : fileStemOf(group.members.front().fileName);
}

QString copyDescriptor(const DuplicateGroupMember& copy) {
    QStringList parts;
    if (copy.resolution && !copy.resolution->isEmpty()) parts << *copy.resolution;
    if (copy.videoCodec && !copy.videoCodec->isEmpty()) parts << copy.videoCodec->toUpper();
    if (copy.size) parts << formatByteSize(*copy.size);
    return parts.isEmpty() ? QStringLiteral("?") : parts.join(QLatin1Char(' '));
}

QString rowSubtitle(const DuplicateGroup& group) {
    const auto& copies = group.members;
    if (copies.empty()) return {};
    const QString count = QString::number(copies.size());
    if (group.type == DuplicateGroupType::contentDuplicate) {
        QString text = QStringLiteral("identical copies — ") + count;
        if (copies.front().size) text += QStringLiteral(" × ") + formatByteSize(*copies.front().size);
        return text;
    }
    QStringList descriptors;
    for (const DuplicateGroupMember& copy : copies) descriptors << copyDescriptor(copy);
    // The early return for an empty group guarantees a first descriptor here.
    const bool allAlike = std::all_of(descriptors.cbegin(), descriptors.cend(),
                                      [&](const QString& descriptor) { return descriptor == descriptors.front(); });
    if (allAlike) return count + QStringLiteral(" × ") + descriptors.front();
    QString text = descriptors.mid(0, kDescriptorsShown).join(QStringLiteral(" vs "));
    // Five differing copies show three descriptors and "+2 more".
    if (descriptors.size() > kDescriptorsShown)
        text += QStringLiteral(" +%1 more").arg(descriptors.size() - kDescriptorsShown);
    return text;
}

qint64 wastedBytes(const DuplicateGroup& group, const std::optional<DuplicateRecommendation>& recommendation) {
    qint64 total = 0;
    qint64 largest = 0;
    for (const DuplicateGroupMember& copy : group.members) {
        total += sizeOf(copy);
        largest = std::max(largest, sizeOf(copy));
    }
    // For sizes 4, 3 and 2 the total is 9: without a recommendation 5 is wasted, with the copy of
    // size 2 recommended it is 7.
    const qint64 kept = recommendation ? sizeOf(recommendation->keep) : largest;
    return std::max<qint64>(0, total - kept);
}

// Members are initialised in the order the struct declares them, so group and recommendation must
// stay declared before the fields computed from them. The initialisers read the members, since the
// parameters have been moved from. The vlx:: prefix is needed because the field wastedBytes hides
// the function of that name.
DuplicateGroupRow::DuplicateGroupRow(DuplicateGroup of, std::optional<DuplicateRecommendation> recommended)
    : group(std::move(of)),
      recommendation(group.type == DuplicateGroupType::sameMatch ? std::nullopt : std::move(recommended)),
      title(rowTitle(group)),
      subtitle(rowSubtitle(group)),
      wastedBytes(vlx::wastedBytes(group, recommendation)) {}

}  // namespace vlx
