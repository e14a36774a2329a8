/*
 * Draws the library's folders as a foldable list and rebuilds that list from scratch whenever
 * something it depends on changes. Background loads fill map_ or loadError_, clicks change state_,
 * and both end in redraw(), which replaces body_ with what buildBody() makes of those members. The
 * name issues come from a shared feed whose change signal starts a new load, while the damaged
 * files are read once in the constructor. The header is built once and stays in place, so redraw()
 * only updates its summary and the bar about unchecked names.
 */
#include "app/yard/ui/folder_map/folder_map_view.h"

#include "app/naming/compliance/compliance_state.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/yard/folder_map/organization_tabs.h"
#include "app/yard/intake/intake_texts.h"
#include "app/yard/ui/organization/name_issues_feed.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Shared by the checkbox and the message that quotes it, so the two texts cannot drift apart.
const QString kIssuesOnlyLabel = QStringLiteral("Only folders with issues");

// A row that does something when clicked anywhere outside its buttons.
class ClickableRow : public QFrame {
public:
    // An empty function gives an inert row with the ordinary cursor; folderRow() relies on this
    // for folders that have nothing to open.
    explicit ClickableRow(std::function<void()> onClick) : onClick_(std::move(onClick)) {
        if (onClick_) setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The click counts on release and only while the pointer is still over the row, so
        // pressing and then dragging away cancels it.
        if (onClick_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            onClick_();
        }
        // The callback may already have replaced the whole list, yet this row still exists here
        // because redraw() defers the deletion.
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onClick_;
};

// Equal stretches above and below keep the lines in the middle of the free space. An empty text
// adds no line, and `extra` is handed over to the panel.
QWidget* messagePanel(const QString& name, const QString& title, const QString& text, QWidget* extra = nullptr) {
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    centredLine(column, toneLabel(title, 15, TextTone::Primary, 600));
    if (!text.isEmpty()) centredLine(column, toneLabel(text, 12, TextTone::Muted));
    if (extra != nullptr) column->addWidget(extra, 0, Qt::AlignHCenter);
    column->addStretch();
    return panel;
}

QLabel* badge(const QString& text) {
    auto* label = toneLabel(text, 11, TextTone::Accent, 600);
    label->setWordWrap(false);
    return label;
}

// onPressed is called without a check, so it must not be empty. The button is also the
// connection's context, so the callback goes away with it.
QPushButton* badgeButton(const QString& name, const QString& text, const QString& tooltip,
                         std::function<void()> onPressed) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
    return button;
}

QLabel* chevron(bool open) {
    return toneLabel(open ? QStringLiteral("▾") : QStringLiteral("▸"), 12, TextTone::Secondary);
}

QLabel* folderIcon() {
    return toneIconLabel(appIcon(QStringLiteral("folder")), 16, TextTone::Secondary);
}

}  // namespace

// The services, tabs and feed are kept by reference and must outlive the view. The header has to
// exist before the first redraw(), which writes to summary_ and notCheckedBar_.
FolderMapView::FolderMapView(const OrganizationServices& services, OrganizationTabChoice& tabs, NameIssuesFeed& issues,
                             QWidget* parent)
    : QWidget(parent), services_(services), tabs_(tabs), issues_(issues), calls_(this, services.runInBackground) {
    setObjectName(QStringLiteral("folder-map"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 8, 0, 0);
    column_->addWidget(buildHeader());
    // The issue list is an input of loadFolderMap(), so a changed list means reading the map again
    // rather than just repainting.
    connect(&issues_, &NameIssuesFeed::changed, this, [this] { reload(); });
    // A failure here is only logged: damaged_ stays empty and the map remains usable, since
    // damaged_ feeds the detail lines and not the badge counts.
    calls_.run<DbResult<std::vector<DamagedFile>>>(
        [&database = services_.database](std::stop_token) { return loadDamagedFiles(database); },
        [this](const DbResult<std::vector<DamagedFile>>& damaged) {
            if (!damaged) {
                qWarning().noquote() << "FolderMapView: damaged files not read:" << damaged.error().message;
                return;
            }
            damaged_ = *damaged;
            redraw();
        });
    // A feed that is already ready may not signal again, so the load starts now. Otherwise its
    // changed signal starts it, and the progress ring shows until then.
    if (issues_.isReady()) reload();
    redraw();
}

QWidget* FolderMapView::buildHeader() {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    summary_ = toneLabel(folderMapSummary(nullptr), 13, TextTone::Primary, 600);
    summary_->setObjectName(QStringLiteral("folder-map-summary"));
    line->addWidget(summary_, 1);
    issuesOnly_ = new QCheckBox(kIssuesOnlyLabel);
    issuesOnly_->setObjectName(QStringLiteral("folder-map-issues-only"));
    // Set before the connection below. Were it the other way round, a toggle here would reach
    // redraw() while notCheckedBar_ and body_ are still null.
    issuesOnly_->setChecked(state_.issuesOnly);
    connect(issuesOnly_, &QCheckBox::toggled, this, [this](bool on) { setIssuesOnly(on); });
    line->addWidget(issuesOnly_);
    auto* refresh = secondaryButton(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("folder-map-refresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { reload(); });
    line->addWidget(refresh);
    column->addLayout(line);

    auto* barText = new QVBoxLayout;
    barText->addWidget(toneLabel(QStringLiteral("Names have not been checked yet"), 13, TextTone::Primary, 600));
    barText->addWidget(toneLabel(QStringLiteral("Name issues appear here after the naming check. It runs after a "
                                                "scan; Naming can run it now."),
                                 12, TextTone::Secondary));
    auto* barLine = new QHBoxLayout;
    barLine->addLayout(barText, 1);
    auto* openNaming = secondaryButton(QStringLiteral("Open Naming"));
    openNaming->setObjectName(QStringLiteral("folder-map-open-naming"));
    connect(openNaming, &QPushButton::clicked, this, [this] { tabs_.choose(kNamingTab); });
    barLine->addWidget(openNaming, 0, Qt::AlignVCenter);
    auto* barBody = new QWidget;
    barBody->setLayout(barLine);
    notCheckedBar_ = surfacePanel(barBody);
    notCheckedBar_->setObjectName(QStringLiteral("folder-map-not-checked"));
    column->addWidget(notCheckedBar_);
    return header;
}

// Asks for the cached compliance result on the first show only. The zero timer lets the show
// finish first, and by the time it fires the view may be hidden again, hence the visibility check.
void FolderMapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && services_.loadCachedComplianceIfEmpty) services_.loadCachedComplianceIfEmpty();
    });
}

// Starts a load and leaves the present map on screen until the answer comes. Each call takes the
// next number: after two quick calls loadGeneration_ is 2, so the answer carrying 1 is dropped
// even if it arrives last.
void FolderMapView::reload() {
    const quint64 generation = ++loadGeneration_;
    // The issues are copied on the calling thread, so the worker never touches the feed while it
    // changes. The database is only referenced and has to outlive the work.
    const auto work = [&database = services_.database, issues = issues_.issues()](std::stop_token) {
        return loadFolderMap(database, issues);
    };
    calls_.run<DbResult<FolderMap>>(work, [this, generation](const DbResult<FolderMap>& loaded) {
        // A later load overtakes this one.
        if (generation == loadGeneration_) showLoaded(loaded);
    });
}

// A failed load keeps the earlier map_, but loadError_ comes first in buildBody(), so the error
// replaces the list until a later load succeeds and resets it.
void FolderMapView::showLoaded(const DbResult<FolderMap>& loaded) {
    if (loaded) {
        map_ = *loaded;
        loadError_.reset();
        int folders = 0;
        for (const FolderMapRoot& root : map_->roots) folders += static_cast<int>(root.folders.size());
        qInfo().noquote() << QStringLiteral("FolderMapView: %1 in %2: %3")
                                 .arg(countNoun(folders, QStringLiteral("folder")),
                                      countNoun(static_cast<int>(map_->roots.size()), QStringLiteral("group")),
                                      folderMapSummary(&*map_));
    } else {
        loadError_ = loaded.error().message;
        qWarning().noquote() << "FolderMapView: the library could not be read:" << *loadError_;
    }
    redraw();
}

// Entered from the checkbox, from "Show every folder" and from outside. When the box disagrees,
// setChecked() emits toggled and calls this again with the same value; the box then matches, so
// the nested call goes no deeper.
void FolderMapView::setIssuesOnly(bool on) {
    state_.issuesOnly = on;
    if (issuesOnly_->isChecked() != on) issuesOnly_->setChecked(on);
    redraw();
}

// The one place that turns state into widgets: anything that changes map_, state_, damaged_ or
// loadError_ must call it afterwards, as nothing else refreshes the list.
void FolderMapView::redraw() {
    summary_->setText(folderMapSummary(map_ ? &*map_ : nullptr));
    notCheckedBar_->setVisible(services_.compliance.value() == nullptr);
    int scrolled = 0;
    // Read before the old body goes. The message and loading panels are not scroll areas, so the
    // cast gives null and the offset stays 0.
    if (auto* area = qobject_cast<QScrollArea*>(body_)) scrolled = area->verticalScrollBar()->value();
    if (body_ != nullptr) {
        column_->removeWidget(body_);
        body_->hide();
        // Deleted later because the call often comes from a click on a row or button inside this
        // very body, whose handler is still running.
        body_->deleteLater();
    }
    body_ = buildBody();
    column_->addWidget(body_, 1);
    if (auto* area = qobject_cast<QScrollArea*>(body_); area != nullptr && scrolled > 0) {
        // The new area has no scroll range until it is laid out, and setValue() would clamp to 0,
        // so the offset is restored one event loop turn later. With `area` as context the timer is
        // dropped if another redraw deletes it first.
        QTimer::singleShot(0, area, [area, scrolled] { area->verticalScrollBar()->setValue(scrolled); });
    }
}

// The order of the checks matters: an error wins over an older map, a missing map means still
// loading, and only then may map_ be read.
QWidget* FolderMapView::buildBody() {
    if (loadError_) {
        return messagePanel(QStringLiteral("folder-map-error"),
                            QStringLiteral("Could not read the library: ") + *loadError_, QString());
    }
    if (!map_) {
        auto* panel = new QWidget;
        panel->setObjectName(QStringLiteral("folder-map-loading"));
        auto* column = new QVBoxLayout(panel);
        column->addStretch();
        column->addWidget(new ProgressRing(28, 3), 0, Qt::AlignHCenter);
        column->addStretch();
        return panel;
    }
    if (map_->roots.empty()) {
        return messagePanel(QStringLiteral("folder-map-empty"), QStringLiteral("No library files yet"),
                            QStringLiteral("Folders appear here once a library scan has added files."));
    }
    const std::vector<FolderMapRow> rows = folderMapRows(*map_, state_);
    // There are folders, but the filter left none of them. The button turns the filter off through
    // setIssuesOnly(), which also unticks the checkbox.
    if (rows.empty()) {
        auto* showAll = secondaryButton(QStringLiteral("Show every folder"));
        showAll->setObjectName(QStringLiteral("folder-map-show-all"));
        connect(showAll, &QPushButton::clicked, this, [this] { setIssuesOnly(false); });
        return messagePanel(
            QStringLiteral("folder-map-all-clean"), QStringLiteral("No folder has a name issue or a damaged file"),
            QStringLiteral("Every folder is listed when \"%1\" is off.").arg(kIssuesOnlyLabel), showAll);
    }
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("folder-map-list"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(2);
    // The rows arrive flat and in display order; the tree look comes only from the left margins, 4
    // for a root, 24 for a folder and 56 for its details.
    for (const FolderMapRow& row : rows) {
        if (row.kind == FolderMapRowKind::Root) column->addWidget(rootRow(row));
        if (row.kind == FolderMapRowKind::Folder) column->addWidget(folderRow(row));
        if (row.kind == FolderMapRowKind::Detail) column->addWidget(detailRow(row));
    }
    column->addStretch();
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("folder-map-scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(list);
    return area;
}

// row.root is a position in map_->roots and also the key in foldedRoots. It is copied into the
// click handler because the row list is gone once buildBody() returns.
QWidget* FolderMapView::rootRow(const FolderMapRow& row) {
    const FolderMapRoot& root = map_->roots[row.root];
    auto* widget = new ClickableRow([this, j = row.root] { toggleRoot(j); });
    widget->setObjectName(QStringLiteral("folder-map-root-%1").arg(row.root));
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(4, 6, 4, 6);
    line->addWidget(chevron(!state_.foldedRoots.contains(row.root)));
    line->addWidget(folderIcon());
    line->addWidget(toneLabel(rootRowTitle(root), 13, TextTone::Primary, 600), 1);
    line->addWidget(toneLabel(countNoun(row.listedFolders, QStringLiteral("folder")), 12, TextTone::Muted));
    if (const int names = root.nameIssueSum(); names > 0) line->addWidget(badge(QStringLiteral("%1 names").arg(names)));
    if (const int damaged = root.damagedSum(); damaged > 0) {
        line->addWidget(badge(QStringLiteral("%1 damaged").arg(damaged)));
    }
    return widget;
}

QWidget* FolderMapView::folderRow(const FolderMapRow& row) {
    const FolderMapFolder& folder = map_->roots[row.root].folders[row.folder];
    std::function<void()> onClick;
    // The path is copied, since a reload replaces map_ and would leave a reference to the folder
    // dangling.
    if (folder.hasIssues()) onClick = [this, path = folder.path] { toggleFolder(path); };
    auto* widget = new ClickableRow(std::move(onClick));
    widget->setObjectName(QStringLiteral("folder-map-folder-") + folder.path);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(24, 4, 4, 4);
    if (folder.hasIssues()) {
        line->addWidget(chevron(state_.openedFolders.contains(folder.path)));
    } else {
        // Takes the place of the chevron, so that titles of folders with and without issues start
        // at about the same position.
        line->addSpacing(12);
    }
    line->addWidget(folderIcon());
    auto* title = new ElidedLabel(folderRowTitle(folder), 1);
    title->setObjectName(QStringLiteral("folder-map-title"));
    title->setToolTip(folder.path);
    line->addWidget(title, 1);
    line->addWidget(toneLabel(countNoun(folder.files, QStringLiteral("file")), 12, TextTone::Muted));
    if (folder.nameIssues > 0) {
        // The badge only switches the tab; the folder it belongs to is not passed along.
        line->addWidget(badgeButton(QStringLiteral("folder-map-names-") + folder.path,
                                    QStringLiteral("%1 names").arg(folder.nameIssues),
                                    QStringLiteral("Open these in Naming"), [this] { tabs_.choose(kNamingTab); }));
    }
    if (folder.damaged > 0) {
        line->addWidget(badgeButton(
            QStringLiteral("folder-map-damaged-") + folder.path, QStringLiteral("%1 damaged").arg(folder.damaged),
            QStringLiteral("Open these in File integrity"), [this] { tabs_.choose(kFileIntegrityTab); }));
    }
    auto* organiseButton = secondaryButton(QStringLiteral("Organize…"));
    organiseButton->setObjectName(QStringLiteral("folder-map-organize-") + folder.path);
    organiseButton->setToolTip(QStringLiteral(
        "Move these files into folders by show, genre or year. Every move is shown before anything happens."));
    // organise() calls the service without checking it, so disabling the button is what keeps an
    // unset function from being called. A folder with 0 files has nothing to move.
    organiseButton->setEnabled(folder.files >= 1 && static_cast<bool>(services_.organiseFolder));
    connect(organiseButton, &QPushButton::clicked, this, [this, path = folder.path] { organise(path); });
    line->addWidget(organiseButton);
    return widget;
}

// Combines the feed's current issues with damaged_, so a redraw after either changes shows new
// lines even for the same map. Name lines come first, then damaged ones, each followed by its
// "more" line if there is one.
QWidget* FolderMapView::detailRow(const FolderMapRow& row) {
    const FolderMapFolder& folder = map_->roots[row.root].folders[row.folder];
    const FolderDetailLines lines = folderDetailLines(folder, issues_.issues(), damaged_);
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("folder-map-detail-") + folder.path);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(56, 2, 8, 8);
    column->setSpacing(2);
    QStringList shown = lines.nameLines;
    if (lines.moreNames) shown << *lines.moreNames;
    shown << lines.damagedLines;
    if (lines.moreDamaged) shown << *lines.moreDamaged;
    for (const QString& text : shown) column->addWidget(new ElidedLabel(text, 1));
    return widget;
}

// remove() tells whether the root was in the set: a folded root is taken out and unfolds, an
// unfolded one is not found and gets inserted.
void FolderMapView::toggleRoot(int root) {
    if (!state_.foldedRoots.remove(root)) state_.foldedRoots.insert(root);
    redraw();
}

// Opened folders are remembered by path, so they stay open when a reload gives the folder another
// position.
void FolderMapView::toggleFolder(const QString& path) {
    if (!state_.openedFolders.remove(path)) state_.openedFolders.insert(path);
    redraw();
}

// The callback may come after the view is destroyed, which the guarded pointer detects. A hidden
// view skips the reload as well.
void FolderMapView::organise(const QString& folder) {
    QPointer<FolderMapView> self(this);
    services_.organiseFolder(this, folder, [self] {
        if (self && self->isVisible()) self->reload();
    });
}

}  // namespace vlx
