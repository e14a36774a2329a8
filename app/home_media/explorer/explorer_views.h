#pragma once

#include "app/core/json.h"
#include "app/home_media/explorer/explorer_aggregation.h"

#include <QMutex>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// A named copy of the Library Explorer's settings.
struct ExplorerView {
    QString name;
    ExplorerSettings settings;

    bool operator==(const ExplorerView&) const = default;
};

inline constexpr int kExplorerViewLimit = 100;
inline constexpr int kExplorerViewNameLimit = 60;
inline const QString kExplorerViewsFileName = QStringLiteral("explorer_views.json");

// A choice as a document may hold it: a text of 1 to 40 ASCII letters,
// digits and underscores once trimmed; nothing otherwise.
std::optional<QString> explorerToken(const Json& value);

// One view as its JSON object ("schema" "vlx-explorer-view" first), and back:
// nothing for a value that is not an object, a name that cleans to nothing or
// a grouping that is no token; other choices fall back to "count", "bar", "all".
Json explorerViewToJson(const ExplorerView& view);
std::optional<ExplorerView> decodeExplorerView(const Json& value);

// The views document ("vlx-explorer-views", version 1), with at most the first
// 100 views; and back: nothing for a document of another schema, of a
// version that is not a whole number below 2, or without a "views" list. Text
// that is not JSON throws the reader's error.
QByteArray encodeExplorerViews(const std::vector<ExplorerView>& views, const QDateTime& now);
std::optional<std::vector<ExplorerView>> decodeExplorerViews(const QByteArray& text);

// Whether two view names are one without regard to letter case: saving under
// such a name replaces the view.
bool sameExplorerViewName(const QString& a, const QString& b);

// The saved views of the Library Explorer, kept in "explorer_views.json" in
// the application-data folder. One store serves the whole program, so two
// screens never write over each other's changes; the file is read once and
// every change replaces it whole through a temporary file, so a kill in the
// middle leaves the old or the new list, never a broken one. A file that is
// not JSON or not a views document this build reads (another schema, a later
// version) is renamed aside to "<name>.unreadable-<stamp>" by the first
// change rather than written over. Blocking (file work): call it off the UI
// thread. Never fails towards the caller; every operation yields the list as
// it now stands.
class ExplorerViewsStore {
public:
    explicit ExplorerViewsStore(QString folder);

    std::vector<ExplorerView> loadViews();
    // Adds the view, or replaces the one of the same name in any letter case
    // (its place kept, the new spelling taken); refuses a new name once 100
    // views are kept.
    std::vector<ExplorerView> saveView(const ExplorerView& view);
    // Renames the view of exactly `currentName`; another view whose name is the
    // new one in any letter case gives way.
    std::vector<ExplorerView> renameView(const QString& currentName, const QString& newName);
    std::vector<ExplorerView> deleteView(const QString& name);

    QString filePath() const;

private:
    const std::vector<ExplorerView>& loadedLocked();
    std::vector<ExplorerView> writeLocked(std::vector<ExplorerView> views);

    QString folder_;
    QMutex mutex_;
    std::optional<std::vector<ExplorerView>> cached_;
    // The file on disk was not one this build reads: the first write renames it aside.
    bool setAsideBeforeWrite_ = false;
};

}  // namespace vlx
