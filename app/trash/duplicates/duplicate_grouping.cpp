/*
 * Sorts candidate files into groups of duplicates. Hard links are folded first, and the Grouper
 * then makes three passes over the remaining copies: by content hash, by name key and by match
 * key. The passes share state and must run in that order, because the name pass looks up hashes
 * recorded by the content pass, and the match pass skips path sets that the earlier two have
 * grouped or rejected. Inside the Grouper, copies are handled as positions in one member list that
 * must not change while it works.
 */
#include "app/trash/duplicates/duplicate_grouping.h"

#include "app/catalog/names/name_keys.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

namespace vlx {

namespace {

using Indices = std::vector<int>;

// Keys in order of first appearance, each with the positions that carry it.
class KeyedPositions {
public:
    explicit KeyedPositions(std::size_t expected) {
        positions_.reserve(static_cast<qsizetype>(expected));
        order_.reserve(static_cast<qsizetype>(expected));
    }
    // A new key is recorded in both containers, since the hash alone has no fixed order and the
    // groups would come out differently from run to run.
    void add(const QString& key, int position) {
        auto found = positions_.find(key);
        if (found == positions_.end()) {
            order_.push_back(key);
            found = positions_.insert(key, {});
        }
        found->push_back(position);
    }
    const QStringList& keys() const { return order_; }
    // The key must be one that was added: a missing one would dereference the end iterator.
    const Indices& at(const QString& key) const { return *positions_.constFind(key); }

private:
    QStringList order_;
    QHash<QString, Indices> positions_;
};

// Hard links of one file become one copy: the first path in text order keeps
// its place and lists the others; the others leave the list.
int foldHardLinks(std::vector<DuplicateGroupMember>& members) {
    // Copies without a file identity are never folded, as nothing shows that they are the same
    // file.
    QHash<QString, Indices> byIdentity;
    for (int i = 0; i < static_cast<int>(members.size()); ++i)
        if (members[i].fileIdentity && !members[i].fileIdentity->isEmpty())
            byIdentity[*members[i].fileIdentity].push_back(i);
    std::vector<bool> removed(members.size(), false);
    int folded = 0;
    for (Indices& positions : byIdentity) {
        if (positions.size() < 2) continue;
        // For one identity at /b/x.mkv and /a/x.mkv, the copy at /a/x.mkv stays and /b/x.mkv joins
        // its other paths, whichever came first in the list.
        std::sort(positions.begin(), positions.end(), [&](int a, int b) { return members[a].path < members[b].path; });
        for (std::size_t k = 1; k < positions.size(); ++k) {
            members[positions.front()].otherPaths.append(members[positions[k]].path);
            removed[positions[k]] = true;
            ++folded;
        }
    }
    std::vector<DuplicateGroupMember> kept;
    kept.reserve(members.size() - folded);
    // Removal waits until all identities are handled, because the positions collected above refer
    // to the unshortened list. The copies that stay keep their relative order.
    for (std::size_t i = 0; i < members.size(); ++i)
        if (!removed[i]) kept.push_back(std::move(members[i]));
    members = std::move(kept);
    return folded;
}

// An episode needs show, season and episode number to get a key; without all three it takes no
// part in the name pass. Other kinds need just a title, and the year is passed on even when it is
// unknown.
std::optional<QString> nameKeyOf(const DuplicateGroupMember& m) {
    if (m.kind == QLatin1String("episode")) {
        if (!m.show || !m.season || !m.episode) return std::nullopt;
        return duplicateNameKey(*m.show, m.season, m.episode, std::nullopt);
    }
    if (!m.title) return std::nullopt;
    return duplicateNameKey(*m.title, std::nullopt, std::nullopt, m.year);
}

class Grouper {
public:
    // Holds the list by reference, so the caller's vector must outlive the Grouper and keep its
    // size: titles_ has one slot for each position.
    explicit Grouper(const std::vector<DuplicateGroupMember>& members) : members_(members), titles_(members.size()) {}

    std::vector<DuplicateGroup> run() {
        buildContentGroups();
        buildNamingGroups();
        buildSameMatchGroups();
        std::vector<DuplicateGroup> all = std::move(content_);
        // The result lists content groups first, then name groups, then match groups. The lists
        // are emptied here, so run is meant for one call on each Grouper.
        for (auto* list : {&naming_, &sameMatch_}) std::move(list->begin(), list->end(), std::back_inserter(all));
        return all;
    }

private:
    void buildContentGroups() {
        KeyedPositions byHash(members_.size());
        for (int i = 0; i < static_cast<int>(members_.size()); ++i)
            if (members_[i].contentHash && !members_[i].contentHash->isEmpty()) byHash.add(*members_[i].contentHash, i);
        // Keys of the three passes carry the prefixes hash:, name: and match:, which keeps equal
        // texts from different passes apart.
        for (const QString& hash : byHash.keys()) {
            const Indices& positions = byHash.at(hash);
            if (positions.size() < 2) continue;
            content_.push_back(
                groupOf(DuplicateGroupType::contentDuplicate, QStringLiteral("hash:") + hash, positions));
            // Recorded just for hashes that formed a group, so finding a path here means that a
            // content group holds it.
            for (const int i : positions) hashOfGroupedPath_.insert(members_[i].path, hash);
        }
    }

    void buildNamingGroups() {
        KeyedPositions byName(members_.size());
        for (int i = 0; i < static_cast<int>(members_.size()); ++i)
            if (const auto key = nameKeyOf(members_[i])) byName.add(*key, i);
        for (const QString& nameKey : byName.keys()) {
            const Indices& positions = byName.at(nameKey);
            if (positions.size() < 2) continue;
            // When all copies with this name also share a grouped hash, a second group would list
            // the same files again, so the content group is marked instead.
            if (const auto hash = sharedGroupedHash(positions)) {
                promoteToBoth(*hash);
                continue;
            }
            // Rejected sets are remembered because the same files may share a match key as well,
            // and the match pass would otherwise bring them back.
            if (episodeTagsDiffer(positions) || largeGroupLacksTitles(positions)) {
                rejected_.push_back(pathsOf(positions));
                continue;
            }
            const std::vector<Indices> clusters = splitByFileTitle(positions);
            for (const Indices& cluster : clusters) {
                // A copy left alone after the split has nothing to be a duplicate of.
                if (cluster.size() < 2) {
                    rejected_.push_back(pathsOf(cluster));
                    continue;
                }
                const QString key = QStringLiteral("name:") + nameKey + titleSuffix(clusters.size(), cluster);
                // The whole set may have failed the hash test because of a copy that the split has
                // now moved elsewhere, so each cluster is tested again.
                if (const auto hash = sharedGroupedHash(cluster))
                    promoteToBoth(*hash);
                else
                    naming_.push_back(groupOf(DuplicateGroupType::namingDuplicate, key, cluster));
            }
        }
    }

    void buildSameMatchGroups() {
        // Starts with all that the earlier passes decided, both the groups they made and the sets
        // they turned down.
        CoveredSets covered;
        for (const auto* list : {&content_, &naming_})
            for (const DuplicateGroup& group : *list) covered.add(pathsOfGroup(group));
        for (const QSet<QString>& paths : rejected_) covered.add(paths);

        KeyedPositions byMatch(members_.size());
        for (int i = 0; i < static_cast<int>(members_.size()); ++i)
            if (members_[i].matchKey && !members_[i].matchKey->isEmpty()) byMatch.add(*members_[i].matchKey, i);
        for (const QString& matchKey : byMatch.keys()) {
            const Indices& positions = byMatch.at(matchKey);
            // The size test has to come first: covers reads the first path and needs a list that
            // is not empty.
            if (positions.size() < 2 || covered.covers(orderedPaths(positions))) continue;
            if (episodeTagsDiffer(positions)) continue;
            // The first copy's kind decides for the whole set. Films are neither split by file
            // title nor dropped for lacking one.
            const bool episodes = members_[positions.front()].kind == QLatin1String("episode");
            if (episodes && positions.size() > 5 && anyTitleEmpty(positions)) continue;
            const std::vector<Indices> clusters =
                episodes ? splitByFileTitle(positions) : std::vector<Indices>{positions};
            for (const Indices& cluster : clusters) {
                // A set that was not covered as a whole can still fall into clusters that are, so
                // the test is repeated for each.
                if (cluster.size() < 2 || covered.covers(orderedPaths(cluster))) continue;
                const QString key = QStringLiteral("match:") + matchKey + titleSuffix(clusters.size(), cluster);
                sameMatch_.push_back(groupOf(DuplicateGroupType::sameMatch, key, cluster));
                covered.add(pathsOfGroup(sameMatch_.back()));
            }
        }
    }

    // The hash every member shares when the first one's is that of a content group.
    std::optional<QString> sharedGroupedHash(const Indices& positions) const {
        // Looking up the first copy is enough to find the one hash that could be shared; the loop
        // then compares the others with it. A copy without a hash differs from it and ends the
        // search.
        const auto hash = hashOfGroupedPath_.constFind(members_[positions.front()].path);
        if (hash == hashOfGroupedPath_.constEnd()) return std::nullopt;
        for (const int i : positions)
            if (members_[i].contentHash != *hash) return std::nullopt;
        return *hash;
    }

    void promoteToBoth(const QString& hash) {
        const QString key = QStringLiteral("hash:") + hash;
        // A group already marked as both no longer matches the type test, so a second name group
        // with the same hash changes nothing.
        for (DuplicateGroup& group : content_) {
            if (group.type == DuplicateGroupType::contentDuplicate && group.key == key) {
                group.type = DuplicateGroupType::both;
                return;
            }
        }
    }

    // True when every file name carries an episode tag and the tags are not all the same, which
    // means the catalogue key put different episodes together. One name without a tag makes the
    // answer false, since it proves nothing.
    bool episodeTagsDiffer(const Indices& positions) const {
        static const QRegularExpression tag(QStringLiteral("s(\\d{1,2})[. _-]?e(\\d{1,3})"),
                                            QRegularExpression::CaseInsensitiveOption);
        QSet<QString> tags;
        for (const int i : positions) {
            const QRegularExpressionMatch match = tag.match(members_[i].fileName);
            if (!match.hasMatch()) return false;
            // Converting to numbers drops leading zeros, so S01E02 and s1e2 both become 1x2 and
            // count as the same episode.
            tags.insert(QStringLiteral("%1x%2").arg(match.captured(1).toInt()).arg(match.captured(2).toInt()));
        }
        return tags.size() > 1;
    }

    // Fills the slot on first use. The returned reference stays valid during later calls, because
    // titles_ is never resized; fileTitlesDiverge relies on that.
    const QString& titleAt(int i) const {
        std::optional<QString>& title = titles_[i];
        if (!title) title = duplicateFileTitle(members_[i].fileName);
        return *title;
    }

    bool anyTitleEmpty(const Indices& positions) const {
        return std::any_of(positions.begin(), positions.end(), [&](int i) { return titleAt(i).isEmpty(); });
    }
    // An empty title counts as similar to any other, so titles cannot tell such files apart. Up to
    // five copies are still accepted as a group; from six on, one empty title is enough to reject
    // the set.
    bool largeGroupLacksTitles(const Indices& positions) const {
        return positions.size() > 5 && anyTitleEmpty(positions);
    }
    bool fileTitlesDiverge(const Indices& positions) const {
        // One empty title prevents a split of the whole set.
        if (positions.size() < 2 || anyTitleEmpty(positions)) return false;
        const QString& first = titleAt(positions.front());
        return std::any_of(positions.begin(), positions.end(),
                           [&](int i) { return !fileTitlesSimilar(first, titleAt(i)); });
    }

    // Each copy joins the first cluster whose first member has a similar title, or starts its own.
    // Similarity does not carry over from one title to the next, so the outcome can depend on the
    // order of the positions. Once titles diverge there are at least two clusters, because the
    // copy unlike the first one cannot join it.
    std::vector<Indices> splitByFileTitle(const Indices& positions) const {
        if (!fileTitlesDiverge(positions)) return {positions};
        std::vector<Indices> clusters;
        for (const int i : positions) {
            auto home = std::find_if(clusters.begin(), clusters.end(), [&](const Indices& cluster) {
                return fileTitlesSimilar(titleAt(cluster.front()), titleAt(i));
            });
            if (home == clusters.end())
                clusters.push_back({i});
            else
                home->push_back(i);
        }
        return clusters;
    }

    // "|t:" and the cluster's smallest file title when the members were split.
    QString titleSuffix(std::size_t clusterCount, const Indices& cluster) const {
        // One cluster means that nothing was split, so the plain key is already unique.
        if (clusterCount == 1) return {};
        QString smallest = titleAt(cluster.front());
        // The smallest title makes the key independent of the order of the copies. Equal titles
        // end up in the same cluster, so two clusters of one split never get the same suffix.
        for (const int i : cluster) smallest = std::min(smallest, titleAt(i));
        return QStringLiteral("|t:") + smallest;
    }

    DuplicateGroup groupOf(DuplicateGroupType type, const QString& key, const Indices& positions) const {
        DuplicateGroup group{type, key, {}};
        for (const int i : positions) group.members.push_back(members_[i]);
        return group;
    }
    QSet<QString> pathsOf(const Indices& positions) const {
        QSet<QString> paths;
        for (const int i : positions) paths.insert(members_[i].path);
        return paths;
    }
    QStringList orderedPaths(const Indices& positions) const {
        QStringList paths;
        for (const int i : positions) paths.append(members_[i].path);
        return paths;
    }
    static QSet<QString> pathsOfGroup(const DuplicateGroup& group) {
        QSet<QString> paths;
        for (const DuplicateGroupMember& m : group.members) paths.insert(m.path);
        return paths;
    }

    // Path sets already spoken for; looked up through the sets that hold a
    // path, so each test costs only the sets of the first member.
    class CoveredSets {
    public:
        // The index is taken before the set is stored, and the paths are indexed before the set is
        // moved away.
        void add(QSet<QString> paths) {
            const int index = static_cast<int>(sets_.size());
            for (const QString& path : paths) byPath_[path].push_back(index);
            sets_.push_back(std::move(paths));
        }
        bool covers(const QStringList& paths) const {
            // A set that holds all the paths must hold the first. One single set has to contain
            // them all: {a, b} and {b, c} together do not cover {a, c}.
            const auto holders = byPath_.constFind(paths.front());
            if (holders == byPath_.constEnd()) return false;
            return std::any_of(holders->begin(), holders->end(), [&](int index) {
                return std::all_of(paths.begin(), paths.end(),
                                   [&](const QString& path) { return sets_[index].contains(path); });
            });
        }

    private:
        std::vector<QSet<QString>> sets_;
        QHash<QString, Indices> byPath_;
    };

    // Positions throughout the class index this list.
    const std::vector<DuplicateGroupMember>& members_;
    // A file's title is worked out only when a group it is in needs it: most
    // rows share no name or match with another and never do.
    mutable std::vector<std::optional<QString>> titles_;
    QHash<QString, QString> hashOfGroupedPath_;
    std::vector<QSet<QString>> rejected_;
    std::vector<DuplicateGroup> content_;
    std::vector<DuplicateGroup> naming_;
    std::vector<DuplicateGroup> sameMatch_;
};

}  // namespace

QString duplicateFileTitle(const QString& fileName) {
    return trailingTitleKey(fileName);
}

bool fileTitlesSimilar(const QString& a, const QString& b) {
    // An unknown title is no evidence of a difference, so it counts as similar.
    if (a == b || a.isEmpty() || b.isEmpty()) return true;
    const auto words = [](const QString& text) {
        const QStringList list = text.split(u' ', Qt::SkipEmptyParts);
        return QSet<QString>(list.begin(), list.end());
    };
    const QSet<QString> left = words(a);
    const QSet<QString> right = words(b);
    // A title of nothing but spaces has no words and is treated like an empty one, which also
    // avoids dividing zero by zero.
    if (left.isEmpty() || right.isEmpty()) return true;
    // The sets are copied because intersect and unite change the set they are called on.
    const auto shared = static_cast<double>(QSet<QString>(left).intersect(right).size());
    const auto all = static_cast<double>(QSet<QString>(left).unite(right).size());
    // "the long night" and "long night extended" share 2 of 4 words, 0.5, and are similar; "the
    // long night" and "the bells" share 1 of 4, 0.25, and are not.
    return shared / all >= 0.4;
}

DuplicateGrouping groupDuplicateCandidates(std::vector<DuplicateGroupMember> members) {
    DuplicateGrouping result;
    // Folding must be finished before the Grouper is built, since it shortens the list. It also
    // keeps links to one file from being grouped as copies of each other.
    result.foldedPathCount = foldHardLinks(members);
    result.groups = Grouper(members).run();
    return result;
}

}  // namespace vlx
