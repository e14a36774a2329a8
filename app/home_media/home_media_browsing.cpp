/*
 * Turns rows of library items into what a browsing page shows: a filtered and sorted list,
 * sections over it and the labels of a jump bar. Data flows one way: visibleHomeMediaItems yields
 * the ordered list, groupHomeMediaItems stores positions into that list, and homeMediaJumpIndex
 * stores positions into the sections. Each result therefore goes stale once the list it points
 * into is rebuilt. The free functions keep no changing state between calls; HomeMediaSelection
 * does, and recounts after each change to its sets.
 */
#include "app/home_media/home_media_browsing.h"

#include "app/catalog/roots/library_display_helpers.h"
#include "app/core/ascii_digits.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// Either slash ends the directory, whichever stands last, so both path styles work on any
// platform. A bare file name gives an empty text.
QString homeDirectoryOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (cut < 0) return {};
    // A file directly under the root keeps its slash: "/a.jpg" gives "/", not an empty text that
    // would read as no folder.
    if (cut == 0) return path.left(1);
    return path.left(cut);
}

// Gives an empty text for a folder that ends in a slash, such as "/"; callers supply their own
// label for that case.
QString homeFolderName(const QString& folder) {
    const qsizetype cut = std::max(folder.lastIndexOf(u'/'), folder.lastIndexOf(u'\\'));
    return cut < 0 ? folder : folder.mid(cut + 1);
}

// Windows-style paths compare without regard to case; POSIX names keep theirs,
// so "Trip" and "trip" stay two folders.
QString homeFolderKeyOf(const QString& folder) {
    return folder.startsWith(u'/') ? folder : folder.toLower();
}

QString homeSortName(const LibraryMediaItem& item) {
    return displayNameOrFileStem(item).trimmed().toLower();
}

QString homeMonthName(int month) {
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    // The clamp keeps the array index within 0 to 11 whatever number comes in.
    return QString::fromLatin1(names[std::clamp(month, 1, 12) - 1]);
}

// Items with an equal `key` share a section; the other fields are taken from the first item that
// opens it.
struct HomeGroupKey {
    QString key;
    QString label;
    QString jump;
    std::optional<QString> folder;
};

HomeGroupKey homeGroupKeyOf(const LibraryMediaItem& item, HomeMediaGrouping grouping) {
    if (grouping == HomeMediaGrouping::folder) {
        // The key comes from the real file path while the label and the folder come from the
        // display path, so items of one directory stay together even if their display paths
        // differ.
        const QString folder = homeDirectoryOf(item.filePath);
        QString label = homeFolderName(homeMediaFolderOf(item));
        // The folder name is empty for the root, so "/a.jpg" without a display path is labelled
        // "/".
        if (label.isEmpty()) label = folder;
        return {homeFolderKeyOf(folder), label, jumpLabelOf(label), homeMediaFolderOf(item)};
    }
    if (grouping == HomeMediaGrouping::album) {
        const QString album = item.album.value_or(QString()).trimmed();
        // The prefixes "album:" and "noalbum:" keep an album tagged "Trips" apart from untagged
        // files in a folder named "Trips". Lower-casing the key merges "Trips" and "trips" under
        // the spelling met first.
        if (!album.isEmpty()) return {u"album:" + album.toLower(), album, jumpLabelOf(album), std::nullopt};
        const QString name = homeFolderName(homeMediaFolderOf(item));
        const QString label = name.isEmpty() ? QStringLiteral("No album") : name + u" (no album tag)";
        return {u"noalbum:" + name.toLower(), label, jumpLabelOf(label), std::nullopt};
    }
    const std::optional<QDateTime> when = homeMediaDateOf(item);
    if (!when) return {QStringLiteral("undated"), QStringLiteral("No date"), QStringLiteral("·"), std::nullopt};
    // The day is taken in local time, so a moment late in the evening in UTC can fall into the
    // next day, month or year here.
    const QDate date = when->toLocalTime().date();
    const QString year = QString::number(date.year());
    const QString month = QString::number(date.month()).rightJustified(2, u'0');
    if (grouping == HomeMediaGrouping::year) return {u"y" + year, year, year, std::nullopt};
    if (grouping == HomeMediaGrouping::month)
        return {u"m" + year + u'-' + month, homeMonthName(date.month()) + u' ' + year, year, std::nullopt};
    // The letter in front and the padded numbers give each span a key of its own shape: 5 March
    // 2024 is "d2024-03-05" by day, "m2024-03" by month and "y2024" by year. The jump label is the
    // year in all three cases.
    return {u"d" + year + u'-' + month + u'-' + QString::number(date.day()).rightJustified(2, u'0'),
            QString::number(date.day()) + u' ' + homeMonthName(date.month()) + u' ' + year, year, std::nullopt};
}

// Compares neighbours by UTF-16 code, where "#" comes before the letters; a list of none or one
// passes.
bool jumpLabelsNeverDecrease(const std::vector<HomeMediaJumpEntry>& entries) {
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].label < entries[i - 1].label) return false;
    return true;
}

bool jumpLabelsNeverIncrease(const std::vector<HomeMediaJumpEntry>& entries) {
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].label > entries[i - 1].label) return false;
    return true;
}

}  // namespace

const QStringList& homeMediaKinds() {
    static const QStringList kinds = {QStringLiteral("HomeVideo"), QStringLiteral("Image"), QStringLiteral("Music"),
                                      QStringLiteral("Other")};
    return kinds;
}

QString homeMediaKindLabel(const QString& kind) {
    if (kind == u"HomeVideo") return QStringLiteral("Home videos");
    if (kind == u"Image") return QStringLiteral("Photos");
    if (kind == u"Music") return QStringLiteral("Music");
    return QStringLiteral("Other");
}

QString homeMediaNoun(const QString& kind) {
    if (kind == u"HomeVideo") return QStringLiteral("video");
    if (kind == u"Image") return QStringLiteral("photo");
    if (kind == u"Music") return QStringLiteral("track");
    return QStringLiteral("file");
}

const std::vector<HomeMediaSort>& homeMediaSorts() {
    static const std::vector<HomeMediaSort> sorts = {HomeMediaSort::name, HomeMediaSort::date, HomeMediaSort::size,
                                                     HomeMediaSort::folder};
    return sorts;
}

const std::vector<HomeMediaGrouping>& homeMediaGroupings() {
    static const std::vector<HomeMediaGrouping> groupings = {HomeMediaGrouping::none,  HomeMediaGrouping::folder,
                                                             HomeMediaGrouping::album, HomeMediaGrouping::year,
                                                             HomeMediaGrouping::month, HomeMediaGrouping::day};
    return groupings;
}

QString homeMediaSortLabel(HomeMediaSort sort) {
    switch (sort) {
    case HomeMediaSort::name: return QStringLiteral("Name");
    case HomeMediaSort::date: return QStringLiteral("Date");
    case HomeMediaSort::size: return QStringLiteral("Size");
    case HomeMediaSort::folder: return QStringLiteral("Folder");
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return {};
}

QString homeMediaGroupingLabel(HomeMediaGrouping grouping) {
    switch (grouping) {
    case HomeMediaGrouping::none: return QStringLiteral("No grouping");
    case HomeMediaGrouping::folder: return QStringLiteral("Folder");
    case HomeMediaGrouping::album: return QStringLiteral("Album");
    case HomeMediaGrouping::year: return QStringLiteral("Year");
    case HomeMediaGrouping::month: return QStringLiteral("Month");
    case HomeMediaGrouping::day: return QStringLiteral("Day");
    }
    return {};
}

// The stored name is the lower-cased label, so rewording a label also changes what is saved, and
// choices stored under the old word would then read back as `none`.
QString homeMediaGroupingName(HomeMediaGrouping grouping) {
    return grouping == HomeMediaGrouping::none ? QStringLiteral("none") : homeMediaGroupingLabel(grouping).toLower();
}

// Searches homeMediaGroupings(), so a new grouping can be read back only once it is in that list.
// The match is exact: "folder" is found, "Folder" gives `none`.
HomeMediaGrouping homeMediaGroupingNamed(const QString& name) {
    for (HomeMediaGrouping grouping : homeMediaGroupings())
        if (homeMediaGroupingName(grouping) == name) return grouping;
    return HomeMediaGrouping::none;
}

QString homeMediaFolderOf(const LibraryMediaItem& item) {
    const QString shown = item.displayPath.value_or(QString());
    // A display path that is present but empty counts as missing.
    return homeDirectoryOf(shown.isEmpty() ? item.filePath : shown);
}

std::optional<QDateTime> homeMediaDateOf(const LibraryMediaItem& item) {
    return item.dateTaken ? item.dateTaken : item.addedAt;
}

// The same order is written out again in visibleHomeMediaItems over prepared keys; a change to one
// has to be made in the other too.
bool compareHomeMediaItems(HomeMediaSort sort, const LibraryMediaItem& a, const LibraryMediaItem& b) {
    switch (sort) {
    case HomeMediaSort::name: break;
    case HomeMediaSort::date: {
        const auto left = homeMediaDateOf(a);
        const auto right = homeMediaDateOf(b);
        if (left && right && *left != *right) return *left > *right;
        // Reached when the dates are equal or at least one is missing: a dated item goes before an
        // undated one, and two equal or two missing dates fall through to the name.
        if (left.has_value() != right.has_value()) return left.has_value();
        break;
    }
    case HomeMediaSort::size: {
        // An unknown size counts as -1 and so comes after a file of 0 bytes.
        const qint64 left = a.fileSize.value_or(-1);
        const qint64 right = b.fileSize.value_or(-1);
        if (left != right) return left > right;
        break;
    }
    case HomeMediaSort::folder: {
        const int order = homeMediaFolderOf(a).toLower().compare(homeMediaFolderOf(b).toLower());
        if (order != 0) return order < 0;
        break;
    }
    }
    return homeSortName(a) < homeSortName(b);
}

std::vector<LibraryMediaItem> visibleHomeMediaItems(const std::vector<LibraryMediaItem>& rows,
                                                    const HomeMediaChoices& choices) {
    std::vector<LibraryMediaItem> shown =
        filterHomeMediaItems(rows, {choices.kind, choices.missingOnly, choices.search},
                             [](const HomeMediaSortKey&, const HomeMediaSortKey&) { return false; });
    // The texts and dates an order compares, made once per item rather than once per comparison.
    struct Keyed {
        QString name;
        QString folder;
        std::optional<QDateTime> date;
        qint64 size = -1;
        size_t index = 0;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const LibraryMediaItem& item = shown[i];
        // The folder text is built only when it is the sort key; otherwise it stays empty and is
        // not compared.
        keyed.push_back({homeSortName(item),
                         choices.sort == HomeMediaSort::folder ? homeMediaFolderOf(item).toLower() : QString(),
                         homeMediaDateOf(item), item.fileSize.value_or(-1), i});
    }
    const HomeMediaSort sort = choices.sort;
    // The sort is stable, so items that tie on both the chosen key and the name keep the order the
    // filter gave them. Equal dates, sizes or folders drop through the branches to the name.
    std::stable_sort(keyed.begin(), keyed.end(), [sort](const Keyed& a, const Keyed& b) {
        if (sort == HomeMediaSort::date) {
            if (a.date && b.date && *a.date != *b.date) return *a.date > *b.date;
            if (a.date.has_value() != b.date.has_value()) return a.date.has_value();
        } else if (sort == HomeMediaSort::size && a.size != b.size) {
            return a.size > b.size;
        } else if (sort == HomeMediaSort::folder && a.folder != b.folder) {
            return a.folder < b.folder;
        }
        return a.name < b.name;
    });
    std::vector<LibraryMediaItem> ordered;
    ordered.reserve(shown.size());
    // The sort moved only the keys, so `index` still points at the item's old place in `shown`.
    // Each index occurs once, which is why the item can be moved out rather than copied.
    for (const Keyed& each : keyed) ordered.push_back(std::move(shown[each.index]));
    return ordered;
}

std::vector<HomeMediaGroupSection> groupHomeMediaItems(const std::vector<LibraryMediaItem>& visible,
                                                       HomeMediaGrouping grouping) {
    std::vector<HomeMediaGroupSection> groups;
    // An empty list also takes this path, so the result has at least one section, here one without
    // items, whatever grouping was asked for.
    if (grouping == HomeMediaGrouping::none || visible.empty()) {
        HomeMediaGroupSection all{QStringLiteral("_all"), {}, {}, {}, std::nullopt};
        for (int i = 0; i < static_cast<int>(visible.size()); ++i) all.items.push_back(i);
        groups.push_back(std::move(all));
        return groups;
    }
    // Maps a key to its place in `groups`. A place stays valid when the vector grows, where a
    // pointer or reference to a section would not.
    QHash<QString, int> index;
    for (int i = 0; i < static_cast<int>(visible.size()); ++i) {
        HomeGroupKey key = homeGroupKeyOf(visible[static_cast<size_t>(i)], grouping);
        auto found = index.constFind(key.key);
        // Sections stand in the order their first item appears, and their items need not be
        // neighbours: folders A, B, A give A with positions 0 and 2, then B with 1.
        if (found == index.constEnd()) {
            found = index.insert(key.key, static_cast<int>(groups.size()));
            groups.push_back({key.key, key.label, key.jump, {}, key.folder});
        }
        groups[static_cast<size_t>(*found)].items.push_back(i);
    }
    return groups;
}

QString jumpLabelOf(const QString& label) {
    // Characters that are neither A-Z nor a digit are skipped, not taken as an answer: "(trip)"
    // gives "T", "Éclair" gives "C" and "2019 Trip" gives "#".
    for (const QChar c : label.trimmed().toUpper()) {
        if (c >= u'A' && c <= u'Z') return QString(c);
        if (isAsciiDigit(c)) return QStringLiteral("#");
    }
    return QStringLiteral("#");
}

std::vector<HomeMediaJumpEntry> homeMediaJumpIndex(const std::vector<HomeMediaGroupSection>& groups) {
    std::vector<HomeMediaJumpEntry> entries;
    QSet<QString> seen;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        const QString& label = groups[static_cast<size_t>(i)].jumpLabel;
        // The first section with a label wins, so a jump lands at its earliest place.
        if (label.isEmpty() || seen.contains(label)) continue;
        seen.insert(label);
        entries.push_back({label, i});
    }
    // Repeats are gone before this test. Labels A, B, A, C leave A, B, C at sections 0, 1, 3 and
    // are kept; A, C, A, B leave A, C, B, which runs both ways, so the index is dropped. Fewer
    // than three labels cannot change direction.
    if (entries.size() < 3 || jumpLabelsNeverDecrease(entries) || jumpLabelsNeverIncrease(entries)) return entries;
    return {};
}

std::vector<int> jumpBarEntriesShown(int entries, int slots) {
    std::vector<int> shown;
    if (entries <= 0) return shown;
    // Zero or negative room counts as one slot, and more than 999 entries are never picked.
    slots = std::clamp(slots, 1, 999);
    if (slots >= entries) {
        for (int i = 0; i < entries; ++i) shown.push_back(i);
        return shown;
    }
    // Must return before the loop, which divides by `slots - 1`.
    if (slots == 1) return {0};
    // Spreads the slots over positions 0 to `entries - 1`: 26 entries in 5 slots give 0, 6.25,
    // 12.5, 18.75 and 25, rounded to 0, 6, 13, 19, 25. With fewer slots than entries the step is
    // above 1, so no entry is picked twice.
    for (int j = 0; j < slots; ++j)
        shown.push_back(static_cast<int>(std::lround(static_cast<double>(j) * (entries - 1) / (slots - 1))));
    return shown;
}

QString homeMediaCountText(int count, const QString& kind) {
    return QString::number(count) + u' ' + homeMediaNoun(kind) + (count == 1 ? QString() : QStringLiteral("s"));
}

// `folders` is used for home videos only.
QString homeMediaSummary(const QString& kind, int shown, int folders) {
    const QString plural = shown == 1 ? QString() : QStringLiteral("s");
    if (kind == u"HomeVideo")
        return u"Showing " + QString::number(shown) + u" home video" + plural + u" in " + QString::number(folders) +
               u" folder" + (folders == 1 ? QString() : QStringLiteral("s"));
    // "Photos" already names the items; "music" and "other" need the word "files".
    if (kind == u"Image") return u"Showing " + homeMediaCountText(shown, kind);
    return u"Showing " + QString::number(shown) + u' ' + homeMediaKindLabel(kind).toLower() + u" file" + plural;
}

QString homeMediaEmptyText(const QString& kind, bool kindHasRows, bool missingOnly, const QString& search) {
    // The order of the tests matters: a kind without rows is reported first, so the later texts
    // can assume that items exist. The last one needs the missing filter on and a blank search; a
    // search of spaces counts as blank.
    if (!kindHasRows) {
        if (kind == u"HomeVideo") return QStringLiteral("No home videos yet");
        return u"No " + homeMediaKindLabel(kind).toLower() + u" in the library yet.";
    }
    if (!missingOnly || !search.trimmed().isEmpty()) return QStringLiteral("No items match your search.");
    return QStringLiteral("Nothing is missing: every file is where VLX last saw it.");
}

void HomeMediaSelection::setVisible(QSet<QString> visible) {
    items_.shown = std::move(visible);
    recountSelectedShown(items_);
}

void HomeMediaSelection::toggle(const QString& path) {
    // `remove` reports whether the path was there, so one lookup both deselects and tells when to
    // insert.
    if (!items_.selected.remove(path)) items_.selected.insert(path);
    recountSelectedShown(items_);
}

void HomeMediaSelection::toggleAll() {
    // With nothing shown, both counts below would be 0 and pass for "all selected".
    if (items_.shown.isEmpty()) return;
    // Relies on the count being current. With 2 of 3 shown items selected, the first call selects
    // the third and the next deselects all three; selected paths outside the view are untouched
    // either way.
    if (items_.selectedShownCount == items_.shown.size()) {
        for (const QString& path : items_.shown) items_.selected.remove(path);
    } else {
        items_.selected.unite(items_.shown);
    }
    recountSelectedShown(items_);
}

void HomeMediaSelection::clear() {
    items_.selected.clear();
    recountSelectedShown(items_);
}

QStringList HomeMediaSelection::selectedVisible(const QStringList& shown) const {
    QStringList paths;
    // A path must also be in the set last given to setVisible, so a list that is newer than that
    // set yields no path the count leaves out.
    for (const QString& path : shown)
        if (items_.selected.contains(path) && items_.shown.contains(path)) paths << path;
    return paths;
}

}  // namespace vlx
