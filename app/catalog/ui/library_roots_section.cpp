/*
 * Shows the list of library roots with its "Add folder" and "Scan all" controls, and passes clicks
 * on to the add, scan, change and remove flows. The state object holds the roots; this widget
 * keeps a copy of the list it last showed and a map from root id to row. When the roots change,
 * showRoots updates or rebuilds the rows, and on other changes refresh brings the rows and the
 * controls up to date. New rows get their status only from refresh, so it has to follow a rebuild.
 */
#include "app/catalog/ui/library_roots_section.h"

#include "app/catalog/roots/root_screen_texts.h"
#include "app/catalog/ui/add_folder_flows.h"
#include "app/catalog/ui/library_root_row.h"
#include "app/catalog/ui/root_change_flows.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QWidget* noFoldersYetPanel() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(4);
    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignHCenter);
    new RestyleHook(icon, [icon] {
        icon->setPixmap(tintedPixmap(appIcon(QStringLiteral("folder")), paletteOf(icon).textMutedColor(), 32,
                                     icon->devicePixelRatioF()));
    });
    QLabel* title = toneLabel(QStringLiteral("No folders added yet"), 14, TextTone::Primary, 600);
    QLabel* hint =
        toneLabel(QStringLiteral("Click \"Add folder\" to start managing your media library."), 12, TextTone::Muted);
    title->setAlignment(Qt::AlignHCenter);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    column->addWidget(title);
    column->addWidget(hint);
    return surfacePanel(body);
}

}  // namespace

// `scanAllPlace_` starts as the button itself and later stands for whatever widget wrapScanAll
// puts around it.
LibraryRootsSection::LibraryRootsSection(LibraryRootsServices services, LibraryRootQuestions questions, QWidget* parent)
    : QWidget(parent),
      questions_(std::move(questions)),
      state_(new LibraryRootsState(std::move(services), this)),
      add_(new PrimaryButton(QStringLiteral("Add folder"))),
      scanAll_(secondaryButton(QStringLiteral("Scan all"))),
      scanAllPlace_(scanAll_),
      scanAllRing_(new ProgressRing(14, 2)),
      count_(toneLabel(QString(), 11, TextTone::Muted, 400, nullptr, false)),
      empty_(noFoldersYetPanel()),
      rowsColumn_(new QVBoxLayout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(toneLabel(QStringLiteral("Library roots"), 16, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("Add folders containing your media. Files are auto-discovered on scan."),
                                13, TextTone::Secondary));

    controls_ = new QHBoxLayout;
    controls_->addWidget(add_);
    controls_->addWidget(scanAllRing_);
    controls_->addWidget(scanAll_);
    controls_->addStretch(1);
    controls_->addWidget(count_);
    column->addLayout(controls_);
    column->addWidget(empty_);
    rowsColumn_->setSpacing(6);
    column->addLayout(rowsColumn_);

    new RestyleHook(add_, [this] {
        add_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("folder")), textColorOn(paletteOf(add_).accentColor()),
                                         16, add_->devicePixelRatioF())));
        scanAll_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("sync")), paletteOf(scanAll_).textSecondaryColor(),
                                             16, scanAll_->devicePixelRatioF())));
    });
    connect(add_, &QPushButton::clicked, this,
            [this] { addRootFromSettingsSection(this, *state_, questions_.folders); });
    connect(scanAll_, &QPushButton::clicked, this, [this] { scanAllRootsFromSettingsSection(this, *state_); });
    connect(state_, &LibraryRootsState::rootsChanged, this, &LibraryRootsSection::showRoots);
    connect(state_, &LibraryRootsState::changed, this, &LibraryRootsSection::refresh);
    // Called by hand for the roots already in the state, rows first, because refresh only visits
    // rows that exist.
    showRoots();
    refresh();
}

// Follows the order of the state's roots, not that of the map, and skips a root that has no row
// yet.
QList<LibraryRootRow*> LibraryRootsSection::rows() const {
    QList<LibraryRootRow*> list;
    for (const LibraryRoot& root : state_->roots()) {
        if (LibraryRootRow* row = rowFor(root.id)) list << row;
    }
    return list;
}

LibraryRootRow* LibraryRootsSection::rowFor(qint64 rootId) const {
    const auto found = rows_.find(rootId);
    return found == rows_.end() ? nullptr : found->second;
}

void LibraryRootsSection::wrapScanAll(const std::function<QWidget*(QWidget* button)>& wrap) {
    // The place is noted before the button is taken out, so the wrapper lands where the button
    // was: after "Add folder" (0) and the ring (1) that is index 2. Once wrapped, the button is no
    // longer in this layout, indexOf gives -1 and a second call does nothing.
    const int at = controls_->indexOf(scanAll_);
    if (at < 0 || !wrap) return;
    controls_->removeWidget(scanAll_);
    scanAllPlace_ = wrap(scanAll_);
    controls_->insertWidget(at, scanAllPlace_);
    refresh();
}

void LibraryRootsSection::showRoots() {
    const std::vector<LibraryRoot>& roots = state_->roots();
    // With the same ids, paths and kinds the widgets stay and only take the new data; `at` finds
    // each id because the rows were built from an equal list. An empty list goes on to the
    // rebuild, which then adds nothing.
    if (sameRootRows(shown_, roots) && !rows_.empty()) {
        for (const LibraryRoot& root : roots) rows_.at(root.id)->setRoot(root);
        shown_ = roots;
        return;
    }
    shown_ = roots;
    // A row may be the one whose button is being handled (a question is
    // open over it): it goes once that has returned.
    while (QLayoutItem* item = rowsColumn_->takeAt(0)) {
        if (QWidget* gone = item->widget()) {
            // Hidden at once, since deleteLater keeps the widget alive until control is back in
            // the event loop.
            gone->hide();
            gone->deleteLater();
        }
        // takeAt hands over the layout item, which is separate from its widget and has to be
        // deleted here.
        delete item;
    }
    // Cleared while the old rows still await deletion, so that rowFor and refresh cannot reach
    // them.
    rows_.clear();
    for (const LibraryRoot& root : roots) {
        LibraryRootRow::Actions actions;
        // The root is captured by value, as the state's list can change while the row lives. The
        // callback looks the row up again by id: the rows may have been rebuilt during the
        // question, and a root that is gone gives null.
        actions.kindChosen = [this, root](const QString& kind) {
            const RootKind chosen = StoredRootKind::fromText(kind).value();
            changeRootKindFromSettingsSection(this, *state_, questions_, root, chosen, [this, id = root.id] {
                if (LibraryRootRow* shown = rowFor(id)) shown->refresh(*state_);
            });
        };
        actions.rescan = [this, root] { rescanRootFromSettingsSection(this, *state_, root); };
        // Without a way to authorise, `remove` stays empty and the row shows its control as
        // unavailable.
        if (questions_.authorizeRemoval) {
            actions.remove = [this, root] { removeRootFromSettingsSection(this, *state_, questions_, root); };
        }
        auto* row = new LibraryRootRow(root, std::move(actions));
        rows_[root.id] = row;
        rowsColumn_->addWidget(surfacePanel(row));
    }
}

void LibraryRootsSection::refresh() {
    for (const auto& [id, row] : rows_) row->refresh(*state_);
    const bool any = !state_->roots().empty();
    const bool scanning = state_->anyScanning();
    empty_->setVisible(!any);
    count_->setVisible(any);
    count_->setText(managedFolderCountText(static_cast<int>(state_->roots().size())));
    // Both are set because a wrapper and its button have separate visibility; unwrapped, they are
    // the same widget and the second call changes nothing.
    scanAllPlace_->setVisible(any);
    scanAll_->setVisible(any);
    // One scanning root is enough to disable the button, which stays visible with its text
    // changed.
    scanAll_->setEnabled(!scanning);
    scanAll_->setText(scanning ? QStringLiteral("Scanning...") : QStringLiteral("Scan all"));
    scanAllRing_->setVisible(any && scanning);
}

}  // namespace vlx
