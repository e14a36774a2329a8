#include "app/browse/tvshows/show_grouping.h"
#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/show_folders.h"
#include "app/catalog/names/title_normalization.h"

#include <algorithm>
#include <optional>

namespace vlx {

namespace {

// A group of files before keys are given: the files of one show folder, or of one name
// within a folder that holds several shows.
struct FileGroup {
    QString name;
    bool namedByFolder = false;
    std::vector<qsizetype> files;  // indexes into the input
};

// The files of one show folder, in the order they were met.
struct Folder {
    QString name;  // the folder's own name without a trailing season marker
    std::vector<qsizetype> files;
};

// How many files of a folder carry each show name, the name exactly as
// written, in the order the names were met.
class NameTally {
public:
    void add(const QString& name) {
        auto found = indexOf_.constFind(name);
        if (found == indexOf_.constEnd()) {
            found = indexOf_.insert(name, counts_.size());
            counts_.emplace_back(name, 0);
        }
        ++counts_[*found].second;
    }
    const std::vector<std::pair<QString, int>>& counts() const { return counts_; }

private:
    std::vector<std::pair<QString, int>> counts_;
    QHash<QString, size_t> indexOf_;
};

// The name most files carry (the smaller name in code-unit order between
// equal counts), its count and the count of the next name in that order.
struct TopName {
    QString name;
    int count = 0;
    int runnerUp = 0;
};

std::optional<TopName> topCountEntry(const NameTally& tally) {
    std::vector<std::pair<QString, int>> ranked = tally.counts();
    if (ranked.empty()) return std::nullopt;
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return TopName{ranked[0].first, ranked[0].second, ranked.size() > 1 ? ranked[1].second : 0};
}

// Comparison keys are asked for once per distinct text: a library repeats few names.
class ComparisonKeys {
public:
    const QString& of(const QString& text) {
        auto found = keys_.find(text);
        if (found == keys_.end()) found = keys_.insert(text, titleComparisonKey(text));
        return *found;
    }

private:
    QHash<QString, QString> keys_;
};

// The show folders of the input in first-seen order; one showRootFolder call per distinct
// parent folder, since every episode of a season shares its parent.
std::vector<Folder> foldersOf(const std::vector<ShowGroupInput>& files) {
    std::vector<Folder> folders;
    QHash<QString, size_t> folderOfParent;
    QHash<QString, size_t> folderOfRoot;
    for (qsizetype i = 0; i < static_cast<qsizetype>(files.size()); ++i) {
        const QString parent = parentPath(files[static_cast<size_t>(i)].filePath);
        auto known = folderOfParent.constFind(parent);
        if (known == folderOfParent.constEnd()) {
            const QString root = showRootFolder(files[static_cast<size_t>(i)].filePath);
            auto rootKnown = folderOfRoot.constFind(root);
            if (rootKnown == folderOfRoot.constEnd()) {
                QString name = withoutTrailingSeason(lastPathSegment(root).trimmed());
                if (name.isEmpty()) name = QStringLiteral("Ungrouped");
                folders.push_back({name, {}});
                rootKnown = folderOfRoot.insert(root, folders.size() - 1);
            }
            known = folderOfParent.insert(parent, *rootKnown);
        }
        folders[*known].files.push_back(i);
    }
    return folders;
}

// The name a file brings to the resolver: none for an empty name or "Ungrouped".
QString fileShowName(const ShowGroupInput& file) {
    const QString name = file.rawShowName.trimmed();
    if (name.compare(QLatin1String("ungrouped"), Qt::CaseInsensitive) == 0) return {};
    return name;
}

// Splits a folder that holds several named shows, or names it as one group.
// Names are counted as written: spellings of one title ("Alpha Show",
// "Alpha.Show") only meet later, under the key of their groups.
void groupFolder(const Folder& folder, const std::vector<ShowGroupInput>& files, ComparisonKeys& keys,
                 std::vector<FileGroup>& groups) {
    const QString folderKey = keys.of(folder.name);
    NameTally tally;
    std::vector<QString> names;  // per file of the folder
    names.reserve(folder.files.size());
    int named = 0;
    for (const qsizetype file : folder.files) {
        names.push_back(fileShowName(files[static_cast<size_t>(file)]));
        if (names.back().isEmpty()) continue;
        tally.add(names.back());
        ++named;
    }
    QSet<QString> candidates;
    for (const auto& [name, count] : tally.counts()) {
        if (count >= 2 && keys.of(name) != folderKey) candidates.insert(name);
    }

    if (candidates.size() >= 2) {
        // Each name on two or more files is its own show; every other file
        // stays under the folder's name, which none of them gave for sure.
        std::vector<FileGroup> split;
        QHash<QString, size_t> groupOfName;
        FileGroup rest{folder.name, true, {}};
        for (size_t i = 0; i < folder.files.size(); ++i) {
            if (!candidates.contains(names[i])) {
                rest.files.push_back(folder.files[i]);
                continue;
            }
            auto found = groupOfName.constFind(names[i]);
            if (found == groupOfName.constEnd()) {
                found = groupOfName.insert(names[i], split.size());
                split.push_back({names[i], false, {}});
            }
            split[*found].files.push_back(folder.files[i]);
        }
        if (!rest.files.empty()) split.push_back(std::move(rest));
        for (FileGroup& group : split) groups.push_back(std::move(group));
        return;
    }

    const std::optional<TopName> top = topCountEntry(tally);
    const bool majority =
        top && named > 0 && static_cast<double>(top->count) / named >= 0.5 && top->count > top->runnerUp;
    groups.push_back(majority ? FileGroup{top->name, false, folder.files} : FileGroup{folder.name, true, folder.files});
}

// The TheTVDB id most of a group's files carry (ties: the smaller id); 0 for none.
qint64 groupTvdbId(const FileGroup& group, const std::vector<ShowGroupInput>& files) {
    QHash<qint64, int> counts;
    qint64 best = 0;
    int bestCount = 0;
    for (const qsizetype file : group.files) {
        const qint64 id = files[static_cast<size_t>(file)].seriesTvdbId.value_or(0);
        if (id < 1) continue;
        const int count = ++counts[id];
        if (count > bestCount || (count == bestCount && id < best)) {
            best = id;
            bestCount = count;
        }
    }
    return best;
}

// The weights of the names under one key.
struct KeyNames {
    QHash<QString, int> weightOfName;
    bool onlyFolderNamed = true;
};

}  // namespace

ShowGroups resolveShowGroups(const std::vector<ShowGroupInput>& files) {
    ComparisonKeys keys;
    std::vector<FileGroup> groups;
    for (const Folder& folder : foldersOf(files)) groupFolder(folder, files, keys, groups);

    // A group without a TheTVDB id takes the id key of the first group with an id whose name
    // compares equal to its own.
    std::vector<qint64> ids(groups.size());
    QHash<QString, qint64> firstIdOfNameKey;
    for (size_t g = 0; g < groups.size(); ++g) {
        ids[g] = groupTvdbId(groups[g], files);
        const QString& nameKey = keys.of(groups[g].name);
        if (ids[g] != 0 && !nameKey.isEmpty() && !firstIdOfNameKey.contains(nameKey))
            firstIdOfNameKey.insert(nameKey, ids[g]);
    }

    ShowGroups result;
    result.keyOfPath.reserve(static_cast<qsizetype>(files.size()));
    QHash<QString, KeyNames> namesOfKey;
    for (size_t g = 0; g < groups.size(); ++g) {
        const FileGroup& group = groups[g];
        const QString& nameKey = keys.of(group.name);
        QString key;
        if (ids[g] != 0) {
            key = QStringLiteral("tvdb:") + QString::number(ids[g]);
        } else if (nameKey.isEmpty()) {
            key = QStringLiteral("name:#") + group.name;
        } else if (const auto id = firstIdOfNameKey.constFind(nameKey); id != firstIdOfNameKey.constEnd()) {
            key = QStringLiteral("tvdb:") + QString::number(*id);
        } else {
            key = QStringLiteral("name:") + nameKey;
        }
        for (const qsizetype file : group.files)
            result.keyOfPath.insert(files[static_cast<size_t>(file)].filePath, key);
        KeyNames& names = namesOfKey[key];
        names.weightOfName[group.name] += group.namedByFolder ? 1 : static_cast<int>(group.files.size());
        names.onlyFolderNamed = names.onlyFolderNamed && group.namedByFolder;
    }

    for (auto it = namesOfKey.constBegin(); it != namesOfKey.constEnd(); ++it) {
        QString best;
        int bestWeight = -1;
        for (auto name = it->weightOfName.constBegin(); name != it->weightOfName.constEnd(); ++name) {
            // Between equal weights the smaller name in code-unit order, as in a folder's tally.
            if (name.value() > bestWeight || (name.value() == bestWeight && name.key() < best)) {
                best = name.key();
                bestWeight = name.value();
            }
        }
        result.nameOfKey.insert(it.key(), best);
        if (it->onlyFolderNamed) result.folderNamedKeys.insert(it.key());
    }
    return result;
}

}  // namespace vlx
