#pragma once

#include <QDialog>
#include <QStringList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vlx {

class Clock;
class LibraryDatabase;

// One ticked show as the TV Shows page groups it.
struct ShowToMerge {
    QString key;
    QString displayName;
    std::vector<qint64> episodeIds;
};

// "Merge into one show": which of the ticked shows gives its name to all of
// them. One radio entry per show in the given order, labelled with its
// display name, the first chosen; "Merge" accepts, "Cancel" rejects.
class MergeShowsDialog : public QDialog {
    Q_OBJECT
public:
    explicit MergeShowsDialog(const std::vector<ShowToMerge>& shows, QWidget* parent = nullptr);

    // The key of the chosen entry.
    QString keptKey() const { return keptKey_; }

private:
    QString keptKey_;
};

struct ShowMergeServices {
    std::shared_ptr<LibraryDatabase> database;
    const Clock& clock;
    // Told the chosen names a merge dropped, so that the Switching Yard lays
    // the names that are left over its proposals again.
    std::function<void(const QStringList& names)> namesDropped;
};

// The page side of a merge: with two or more ticked shows, sorts them by key,
// asks which to keep, merges on the database worker, tells `namesDropped`
// what the merge dropped (page shown or not) and, while `page` is still
// shown, calls `onMerged` (the page clears its show selection) and shows the
// result notice. A failed merge changes nothing and shows its
// error; the selection stays.
void runShowMerge(QWidget* page, ShowMergeServices services, std::vector<ShowToMerge> shows,
                  std::function<void()> onMerged);

}  // namespace vlx
