/*
 * Keeps named explorer settings in one JSON file and converts them to and from that form. The
 * store reads the file when a list is first needed and answers from its cache afterwards; a change
 * edits a copy of the list under the mutex, replaces the cache and then writes the whole file.
 * Decoding is tolerant of single views, which are dropped or given defaults, but a file that fails
 * as a whole yields an empty list and is set aside before the next write.
 */
#include "app/home_media/explorer/explorer_views.h"

#include "app/core/file_io.h"
#include "app/core/text_sanitizer.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QtDebug>

namespace vlx {
namespace {

constexpr char kViewSchema[] = "vlx-explorer-view";
constexpr char kDocumentSchema[] = "vlx-explorer-views";

// Accepts more than strings, so a view whose name was written as the number 7 loads as "7". Null
// gives an empty text, and other kinds give their JSON text, such as "true".
QString jsonText(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_null()) return {};
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    return QString::fromStdString(value.dump());
}

// Null means the key is absent; a key holding a JSON null gives a pointer to that value. The
// pointer belongs to `object` and lasts only as long as it is left unchanged.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The fallback serves a missing key as well as a value that is no token.
QString tokenOr(const Json& object, const char* key, const QString& fallback) {
    const Json* value = member(object, key);
    if (value == nullptr) return fallback;
    return explorerToken(*value).value_or(fallback);
}

}  // namespace

std::optional<QString> explorerToken(const Json& value) {
    static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9_]{1,40}$"));
    if (!value.is_string()) return std::nullopt;
    // Trimmed before the match, so blanks around a token are forgiven, and no final line break is
    // left for `$` to overlook.
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    if (!token.match(text).hasMatch()) return std::nullopt;
    return text;
}

Json explorerViewToJson(const ExplorerView& view) {
    Json object = Json::object();
    // Written for each view, but `decodeExplorerView` does not ask for it.
    object["schema"] = kViewSchema;
    object["name"] = view.name.toStdString();
    object["groupBy"] = view.settings.groupBy.toStdString();
    object["metric"] = view.settings.metric.toStdString();
    object["chartType"] = view.settings.chartType.toStdString();
    object["contentFilter"] = view.settings.contentFilter.toStdString();
    object["searchQuery"] = view.settings.searchQuery.toStdString();
    return object;
}

// Only the name and the grouping are required. The other choices fall back to their defaults, so a
// view that lacks them still loads.
std::optional<ExplorerView> decodeExplorerView(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    ExplorerView view;
    const Json* name = member(value, "name");
    view.name = sanitizeDisplayText(name ? jsonText(*name) : QString(), kExplorerViewNameLimit);
    const Json* groupBy = member(value, "groupBy");
    const std::optional<QString> grouping = groupBy ? explorerToken(*groupBy) : std::nullopt;
    if (view.name.isEmpty() || !grouping) return std::nullopt;
    view.settings.groupBy = *grouping;
    view.settings.metric = tokenOr(value, "metric", QStringLiteral("count"));
    view.settings.chartType = tokenOr(value, "chartType", QStringLiteral("bar"));
    view.settings.contentFilter = tokenOr(value, "contentFilter", QStringLiteral("all"));
    const Json* query = member(value, "searchQuery");
    // Trimmed last, so blanks laid bare by the removed characters go too.
    view.settings.searchQuery = stripInvisibleCharacters(query ? jsonText(*query) : QString(), 200).trimmed();
    return view;
}

QByteArray encodeExplorerViews(const std::vector<ExplorerView>& views, const QDateTime& now) {
    Json list = Json::array();
    // Views past the limit are not written.
    for (size_t i = 0; i < views.size() && i < static_cast<size_t>(kExplorerViewLimit); ++i)
        list.push_back(explorerViewToJson(views[i]));
    Json document = Json::object();
    document["schema"] = kDocumentSchema;
    document["version"] = 1;
    document["exportedAt"] = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    document["views"] = std::move(list);
    return QByteArray::fromStdString(document.dump());
}

std::optional<std::vector<ExplorerView>> decodeExplorerViews(const QByteArray& text) {
    // Throws on text that is not JSON, so callers must catch `Json::exception`; an empty result
    // means valid JSON that is not a views document of a known version.
    const Json document = Json::parse(text.constBegin(), text.constEnd());
    if (!document.is_object()) return std::nullopt;
    const Json* schema = member(document, "schema");
    const Json* version = member(document, "version");
    const Json* list = member(document, "views");
    if (schema == nullptr || !schema->is_string() || schema->get<std::string>() != kDocumentSchema) return std::nullopt;
    // Any whole number below 2 is accepted, not just the 1 written above.
    if (version == nullptr || !version->is_number_integer() || version->get<qint64>() >= 2) return std::nullopt;
    if (list == nullptr || !list->is_array()) return std::nullopt;
    std::vector<ExplorerView> views;
    // The limit counts places in the list, not views accepted: a broken entry among the first ones
    // uses up its place.
    for (size_t i = 0; i < list->size() && i < static_cast<size_t>(kExplorerViewLimit); ++i) {
        if (auto view = decodeExplorerView((*list)[i])) views.push_back(std::move(*view));
    }
    return views;
}

bool sameExplorerViewName(const QString& a, const QString& b) {
    return a.toCaseFolded() == b.toCaseFolded();
}

ExplorerViewsStore::ExplorerViewsStore(QString folder) : folder_(std::move(folder)) {}

QString ExplorerViewsStore::filePath() const {
    return QDir(folder_).filePath(kExplorerViewsFileName);
}

// The caller must hold `mutex_`. The returned reference points into the cache and holds until
// `writeLocked` replaces it.
const std::vector<ExplorerView>& ExplorerViewsStore::loadedLocked() {
    if (cached_) return *cached_;
    std::vector<ExplorerView> views;
    const auto text = readFileIfPresent(filePath());
    if (!text) {
        qWarning().noquote() << u"ExplorerViewsStore: unreadable — " + text.error();
    } else if (*text) {
        // Wrong document and broken JSON end alike: the list stays empty and the flag makes the
        // next write move the file away first.
        try {
            if (auto read = decodeExplorerViews(**text)) {
                views = std::move(*read);
            } else {
                qWarning().noquote() << QStringLiteral("ExplorerViewsStore: unreadable — not a views document this "
                                                       "build reads");
                setAsideBeforeWrite_ = true;
            }
        } catch (const Json::exception& error) {
            qWarning().noquote() << u"ExplorerViewsStore: unreadable — " + QString::fromUtf8(error.what());
            setAsideBeforeWrite_ = true;
        }
    }
    // Cached even when reading failed, so the file is read once per store and its warning is not
    // repeated on each call.
    cached_ = std::move(views);
    return *cached_;
}

// The caller must hold `mutex_`. The cache changes before the disk does, so the returned list is
// what the store now answers with, even if the write fails.
std::vector<ExplorerView> ExplorerViewsStore::writeLocked(std::vector<ExplorerView> views) {
    cached_ = views;
    if (setAsideBeforeWrite_) {
        // The file the list replaces is kept for whoever wants to look at it.
        const auto aside = setAsideUnreadable(filePath(), QDateTime::currentDateTime());
        if (!aside) {
            qWarning().noquote() << u"ExplorerViewsStore: not written, the unreadable file could not be set aside — " +
                                        aside.error();
            // Nothing is written over the file that could not be moved. The flag stays set, so the
            // next change tries again.
            return views;
        }
        // Cleared only once the old file is out of the way; later writes then replace the store's
        // own file directly.
        setAsideBeforeWrite_ = false;
    }
    const auto written = writeFileAtomically(filePath(), encodeExplorerViews(views, QDateTime::currentDateTimeUtc()));
    if (!written) qWarning().noquote() << u"ExplorerViewsStore: write failed — " + written.error();
    return views;
}

std::vector<ExplorerView> ExplorerViewsStore::loadViews() {
    QMutexLocker lock(&mutex_);
    return loadedLocked();
}

std::vector<ExplorerView> ExplorerViewsStore::saveView(const ExplorerView& view) {
    QMutexLocker lock(&mutex_);
    std::vector<ExplorerView> views = loadedLocked();
    // A view of the same name is replaced where it stands and takes the new spelling. That works
    // at the limit too, where a new name leaves both list and file as they were.
    const auto same = std::find_if(views.begin(), views.end(),
                                   [&view](const ExplorerView& kept) { return sameExplorerViewName(kept.name, view.name); });
    if (same != views.end()) {
        *same = view;
    } else {
        if (views.size() >= static_cast<size_t>(kExplorerViewLimit)) return views;
        views.push_back(view);
    }
    return writeLocked(std::move(views));
}

std::vector<ExplorerView> ExplorerViewsStore::renameView(const QString& currentName, const QString& newName) {
    QMutexLocker lock(&mutex_);
    const QString cleaned = sanitizeDisplayText(newName, kExplorerViewNameLimit);
    const std::vector<ExplorerView>& views = loadedLocked();
    if (cleaned.isEmpty()) return views;
    // The view to rename is found by its exact spelling, while clashes with the new name are
    // judged without letter case.
    const auto found = std::find_if(views.begin(), views.end(),
                                    [&currentName](const ExplorerView& kept) { return kept.name == currentName; });
    if (found == views.end()) return views;
    std::vector<ExplorerView> renamed;
    for (auto it = views.begin(); it != views.end(); ++it) {
        // Tested before the clash, so changing only the case of a view's own name keeps it.
        // Renaming "A" to "b" while "B" exists drops "B", and the renamed view stays in its old
        // place.
        if (it == found) {
            ExplorerView copy = *it;
            copy.name = cleaned;
            renamed.push_back(std::move(copy));
        } else if (!sameExplorerViewName(it->name, cleaned)) {
            renamed.push_back(*it);
        }
    }
    return writeLocked(std::move(renamed));
}

std::vector<ExplorerView> ExplorerViewsStore::deleteView(const QString& name) {
    QMutexLocker lock(&mutex_);
    std::vector<ExplorerView> views = loadedLocked();
    // Needs the exact spelling. The list is written even when no view matched.
    std::erase_if(views, [&name](const ExplorerView& kept) { return kept.name == name; });
    return writeLocked(std::move(views));
}

}  // namespace vlx
