#include "app/library/identify/folder_clues.h"
#include "app/library/identify/path_text.h"
#include "app/library/identify/show_folders.h"
#include "app/library/identify/title_normalization.h"
#include "app/library/tvshows/show_grouping.h"

#include <algorithm>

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

// One spelling family of show names inside a folder: names with the same comparison key.
struct NameFamily {
    QString key;
    std::vector<qsizetype> files;
    // Spellings in the order met, with how many files carry each.
    std::vector<std::pair<QString, int>> spellings;

    void add(qsizetype file, const QString& spelling) {
        files.push_back(file);
        for (auto& [text, count] : spellings) {
            if (text == spelling) {
                ++count;
                return;
            }
        }
        spellings.emplace_back(spelling, 1);
    }
    // The spelling most files carry; the first met among equals.
    QString name() const {
        const auto best = std::max_element(spellings.begin(), spellings.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        return best->first;
    }
    int size() const { return static_cast<int>(files.size()); }
};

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

// The key under which a name family is counted: its comparison key, or the name itself
// (marked so it cannot meet a real key) when the name holds no letter or digit.
QString familyKey(ComparisonKeys& keys, const QString& name) {
    const QString& key = keys.of(name);
    return key.isEmpty() ? QStringLiteral("#") + name : key;
}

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
void groupFolder(const Folder& folder, const std::vector<ShowGroupInput>& files, ComparisonKeys& keys,
                 std::vector<FileGroup>& groups) {
    const QString folderKey = familyKey(keys, folder.name);
    std::vector<NameFamily> families;
    QHash<QString, size_t> familyOfKey;
    std::vector<qsizetype> unnamed;
    for (const qsizetype file : folder.files) {
        const QString name = fileShowName(files[static_cast<size_t>(file)]);
        if (name.isEmpty()) {
            unnamed.push_back(file);
            continue;
        }
        const QString key = familyKey(keys, name);
        auto found = familyOfKey.constFind(key);
        if (found == familyOfKey.constEnd()) {
            families.push_back({key, {}, {}});
            found = familyOfKey.insert(key, families.size() - 1);
        }
        families[*found].add(file, name);
    }

    const auto ownsShow = [&](const NameFamily& family) { return family.size() >= 2 && family.key != folderKey; };
    if (std::count_if(families.begin(), families.end(), ownsShow) >= 2) {
        // Each name on two or more files is its own show; the rest stays under the folder,
        // placed where its first file was met so that group order follows the files. When
        // files of the rest carry the folder's own name, that name came from them too.
        FileGroup rest{folder.name, true, {}};
        std::vector<std::pair<qsizetype, FileGroup>> split;
        for (const NameFamily& family : families) {
            if (ownsShow(family)) {
                split.emplace_back(family.files.front(), FileGroup{family.name(), false, family.files});
                continue;
            }
            rest.files.insert(rest.files.end(), family.files.begin(), family.files.end());
            if (family.key == folderKey) rest.namedByFolder = false;
        }
        rest.files.insert(rest.files.end(), unnamed.begin(), unnamed.end());
        if (!rest.files.empty()) {
            std::sort(rest.files.begin(), rest.files.end());
            split.emplace_back(rest.files.front(), std::move(rest));
        }
        std::sort(split.begin(), split.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [first, group] : split) groups.push_back(std::move(group));
        return;
    }

    int named = 0;
    const NameFamily* best = nullptr;
    const NameFamily* runnerUp = nullptr;
    for (const NameFamily& family : families) {
        named += family.size();
        if (!best || family.size() > best->size()) {
            runnerUp = best;
            best = &family;
        } else if (!runnerUp || family.size() > runnerUp->size()) {
            runnerUp = &family;
        }
    }
    const bool majority = best && best->size() * 2 >= named && (!runnerUp || best->size() > runnerUp->size());
    groups.push_back(majority ? FileGroup{best->name(), false, folder.files}
                              : FileGroup{folder.name, true, folder.files});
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

// Whether `a` comes before `b` in alphabetical order: letter case only breaks ties.
bool alphabeticallyBefore(const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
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
            if (name.value() > bestWeight || (name.value() == bestWeight && alphabeticallyBefore(name.key(), best))) {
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
