// The Home media page's item and folder menus, and what they do beyond
// opening and removing: putting files back into TV Shows or Movies, or
// asking what they are; and the badges of files that need attention.
#include "app/catalog/roots/library_display_helpers.h"
#include "app/core/clock.h"
#include "app/home_media/home_media_to_library.h"
#include "app/home_media/ui/home_media_model.h"
#include "app/home_media/ui/home_media_page.h"
#include "app/platform/file_manager.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/selectable_text.h"

#include <QMenu>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

// The notice appears only when the file manager reports that it could not show the path.
void revealOrSay(QWidget* page, const QString& path) {
    if (!platform::revealInFileManager(path))
        showClosableNotice(page, QStringLiteral("Could not open the folder"),
                           QStringLiteral("It may have been moved or deleted."), NoticeSeverity::Warning);
}

QString countSuffix(int count) { return u" (" + QString::number(count) + u')'; }

// The notice after files left Home media, or why they could not.
void reportMove(QWidget* page, const DbResult<int>& moved, const QString& failure, const QString& title,
                const QString& text) {
    // On failure the title and text are not used: the notice is headed by `failure` and carries
    // the database's message.
    if (!moved) {
        TextNoticeOptions options;
        options.error = moved.error().message;
        showTextNotice(page, failure, options);
        return;
    }
    NoticeSpec notice;
    notice.title = title;
    notice.content = toneLabel(text, 12, TextTone::Secondary);
    notice.severity = NoticeSeverity::Success;
    notice.longContent = true;
    NoticeHost::of(page)->show(notice);
}

}  // namespace

// Builds a new menu owned by the page. A path that is no longer visible gives an empty menu, not
// null. The actions run later, so they capture copies of the path or the item and not the pointer
// from visibleItem.
QMenu* HomeMediaPage::itemMenu(const QString& path) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("homeMediaItemMenu"));
    const LibraryMediaItem* item = visibleItem(path);
    if (item == nullptr) return menu;
    // Preview, the Switching Yard and the two ways back into the library are for home videos;
    // other kinds get the folder, removal and copy actions.
    const bool video = item->mediaType == u"HomeVideo";
    if (video) menu->addAction(QStringLiteral("Preview"), this, [this, path] { openItem(path); });
    menu->addAction(QStringLiteral("Open folder"), this, [this, path] { revealOrSay(this, path); });
    if (video) {
        QAction* yard = menu->addAction(QStringLiteral("Send to Switching Yard"), this, [this, path] {
            // The service may be unset, so it is tested again at the moment of the click.
            if (services_.sendToSwitchingYard) services_.sendToSwitchingYard(this, {path});
        });
        OfferedAction::backedBy(services_.sendToSwitchingYard).applyTo(*yard, QString());
        // Taken by value, because reclassify and putBack need the whole item after this method has
        // returned.
        const LibraryMediaItem chosen = *item;
        QAction* kind = menu->addAction(QStringLiteral("This is a TV show / movie…"), this,
                                        [this, chosen] { reclassify({chosen}); });
        OfferedAction::backedBy(services_.reclassify).applyTo(*kind, QString());
        menu->addAction(QStringLiteral("Put back in TV Shows / Movies"), this, [this, chosen] { putBack({chosen}); });
    }
    // The item is looked up again on the click, so one that has left the visible list by then is
    // not removed or deleted.
    menu->addAction(QStringLiteral("Remove or delete…"), this, [this, path] {
        if (const LibraryMediaItem* chosen = visibleItem(path)) removeOrDelete({*chosen});
    });
    menu->addSeparator();
    // An absent or blank display path falls back to the real file path, the same rule the details
    // panel uses for its "Path" field.
    const QString shown = item->displayPath.value_or(QString()).isEmpty() ? item->filePath : *item->displayPath;
    menu->addAction(QStringLiteral("Copy path"), this,
                    [this, shown] { copyToClipboardWithNotice(this, shown, QStringLiteral("full path")); });
    addCopySelectionMenuItems(menu);
    return menu;
}

// Builds the menu for one group, found by its key. An unknown key or a group without items gives
// an empty menu, which also guarantees that front() below has something to return.
QMenu* HomeMediaPage::folderMenu(const QString& groupKey) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("homeMediaFolderMenu"));
    const auto group = std::find_if(model_->groups().begin(), model_->groups().end(),
                                    [&groupKey](const HomeMediaGroupSection& g) { return g.key == groupKey; });
    if (group == model_->groups().end() || group->items.empty()) return menu;
    std::vector<LibraryMediaItem> items;
    QStringList paths;
    // The group holds indexes into the model's visible list. Items and paths are copied out, since
    // the model can be given a new list before an action is chosen.
    for (const int index : group->items) {
        items.push_back(model_->visible()[static_cast<size_t>(index)]);
        paths << items.back().filePath;
    }
    const QString count = countSuffix(static_cast<int>(items.size()));
    // The group's first item decides for the whole group whether the video actions are offered.
    if (items.front().mediaType == u"HomeVideo") {
        QAction* kind =
            menu->addAction(u"This is a TV show / movie…" + count, this, [this, items] { reclassify(items); });
        OfferedAction::backedBy(services_.reclassify).applyTo(*kind, QString());
        menu->addAction(u"Put back in TV Shows / Movies" + count, this, [this, items] { putBack(items); });
    }
    // The first file stands for the folder.
    menu->addAction(QStringLiteral("Open folder"), this, [this, first = paths.front()] { revealOrSay(this, first); });
    QAction* yard = menu->addAction(u"Send all to Switching Yard" + count, this, [this, paths] {
        if (services_.sendToSwitchingYard) services_.sendToSwitchingYard(this, paths);
    });
    OfferedAction::backedBy(services_.sendToSwitchingYard).applyTo(*yard, QString());
    addCopySelectionMenuItems(menu);
    return menu;
}

// Moves the files in the background and reports on the page's own thread. Without items or a
// database nothing happens: no notice and no signal.
void HomeMediaPage::putBack(std::vector<LibraryMediaItem> items) {
    if (items.empty() || !services_.database) return;
    // The task holds its own share of the database, which keeps it alive until the work is done.
    const std::shared_ptr<LibraryDatabase> database = services_.database;
    // The time is read once, before the task starts, so the whole batch is put back with one time.
    const QDateTime now = services_.clock->now();
    continueOnThreadOf(this,
                       resultOnRunner<DbResult<int>>(services_.runInBackground,
                                                     [database, items = std::move(items), now](std::stop_token) {
                                                         return putBackFromHomeMedia(*database, items, now);
                                                     }),
                       [this](const DbResult<int>& moved) {
                           // The cached statistics are refreshed only after a successful move.
                           if (moved && services_.refreshStatsCache) services_.refreshStatsCache();
                           // The arguments are evaluated on failure too, when there is no value;
                           // value_or keeps that from failing, and reportMove then ignores the
                           // title.
                           reportMove(this, moved, QStringLiteral("Could not put the files back"),
                                      putBackNoticeTitle(moved.value_or(0)), putBackNoticeText());
                           // The signal goes out in both cases, with 0 after a failure.
                           Q_EMIT movedToLibrary(moved.value_or(0));
                       });
}

void HomeMediaPage::setAudioFlagged(QSet<QString> paths) {
    audioFlagged_ = std::move(paths);
    // setAttentionPaths replaces both sets, so the shrink candidates are passed along unchanged;
    // setShrinkCandidates does the same the other way round.
    model_->setAttentionPaths(audioFlagged_, shrinkable_);
}

void HomeMediaPage::setShrinkCandidates(QSet<QString> paths) {
    shrinkable_ = std::move(paths);
    model_->setAttentionPaths(audioFlagged_, shrinkable_);
}

// Passes on the ids alone, in the order of the items. An empty list or an unset service does
// nothing.
void HomeMediaPage::reclassify(const std::vector<LibraryMediaItem>& items) {
    std::vector<qint64> ids;
    for (const LibraryMediaItem& item : items) ids.push_back(item.id);
    if (!ids.empty() && services_.reclassify) services_.reclassify(this, std::move(ids));
}

}  // namespace vlx
