/*
 * Builds one row of the roots list and keeps it in step with the roots state. The constructor lays
 * out the controls and wires the owner's actions, setRoot takes over newly stored data, and
 * refresh reads marks, progress and results from the state. Colours, fonts and icons are set in
 * restyle, which the restyle hook runs and refresh repeats when the status tone changes. The row
 * changes no root itself: user choices leave through Actions.
 */
#include "app/catalog/ui/library_root_row.h"

#include "app/catalog/roots/library_roots_state.h"
#include "app/catalog/roots/root_kinds.h"
#include "app/catalog/roots/root_scan_runs.h"
#include "app/catalog/roots/scan_progress_text.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

QList<ComboOption> kindOptions(const StoredRootKind& stored) {
    // An older root stored as "All" keeps that word for Mixed, so choosing
    // Mixed on it changes nothing.
    QList<ComboOption> options;
    for (const RootKindChoice& choice : rootKindChoices()) {
        // The option of the stored kind carries the stored text itself, because the row selects
        // its value by `root.type.text()`. With "All" stored for Mixed, the Mixed entry has the
        // value "All" and the others their usual words.
        const QString value = choice.kind == stored.value() ? stored.text() : wordText(choice.kind);
        options.append(comboOption(value, choice.label));
    }
    return options;
}

QToolButton* rootRowButton(const QString& tooltip) {
    auto* button = new QToolButton;
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Lists of different lengths compare unequal, as both ends are given. The last scan is left out on
// purpose: a new scan date must not make a view rebuild its rows.
bool sameRootRows(const std::vector<LibraryRoot>& a, const std::vector<LibraryRoot>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LibraryRoot& x, const LibraryRoot& y) {
        return x.id == y.id && x.path == y.path && x.type == y.type;
    });
}

QString rootKindIconName(RootKind kind) {
    if (kind == RootKind::Tv) return QStringLiteral("tv");
    if (kind == RootKind::Movie) return QStringLiteral("movie");
    if (kind == RootKind::Home) return QStringLiteral("camera");
    return QStringLiteral("media");
}

QWidget* makeRemovingMark(QWidget* parent) {
    auto* mark = new QWidget(parent);
    mark->setToolTip(QStringLiteral("Removing this library root"));
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ProgressRing(14, 2));
    row->addWidget(toneLabel(QStringLiteral("Removing\u2026"), 11, TextTone::Secondary, 400, nullptr, false));
    return mark;
}

// `removal_` and the kind drop-down read `actions` in the initialisers, before the body moves
// `rescan` and `remove` out of it. Keep that order, or the remove control would be judged by an
// emptied function.
LibraryRootRow::LibraryRootRow(const LibraryRoot& root, Actions actions, QWidget* parent)
    : QWidget(parent),
      root_(root),
      icon_(new QLabel),
      name_(new ElidedLabel(rootDisplayName(root.path), 1)),
      path_(new ElidedLabel(root.path, 1)),
      kind_(comboBox(root.type.text(), kindOptions(root.type), actions.kindChosen)),
      lastScan_(new QLabel),
      status_(new ElidedLabel(QString(), 1)),
      rescan_(
          rootRowButton(QStringLiteral("Rescan this folder: adds new files and marks files that are gone as missing"))),
      scanning_(new ProgressRing(16, 2)),
      remove_(rootRowButton(QStringLiteral("Remove folder"))),
      removing_(makeRemovingMark()),
      removal_(OfferedAction::backedBy(actions.remove)) {
    setObjectName(QStringLiteral("libraryRootRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    for (ElidedLabel* label : {name_, path_}) {
        // Ignoring the width hint lets a long path be elided in the space left, instead of
        // widening the row past the fixed columns.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        names->addWidget(label);
    }
    path_->setToolTip(root.path);
    row->addLayout(names, 1);

    kind_->setToolTip(QStringLiteral("What this library root holds. VLX sorts every file in it by this."));
    row->addWidget(kind_);
    lastScan_->setFixedWidth(80);
    lastScan_->setAlignment(Qt::AlignCenter);
    row->addWidget(lastScan_);
    status_->setFixedWidth(220);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(status_);
    row->addWidget(rescan_);
    row->addWidget(scanning_);
    row->addWidget(remove_);
    row->addWidget(removing_);

    // `rescan` is called unchecked, so the owner must set it; `remove` may be empty and is tested
    // first.
    connect(rescan_, &QToolButton::clicked, this, [rescan = std::move(actions.rescan)] { rescan(); });
    connect(remove_, &QToolButton::clicked, this, [remove = std::move(actions.remove)] {
        if (remove) remove();
    });
    new RestyleHook(this, [this] { restyle(); });
    setRoot(root);
}

// Renews only the last scan text. Name, path and icon are not redone here, so a root whose path or
// kind changed needs a new row, which sameRootRows tells the owner.
void LibraryRootRow::setRoot(const LibraryRoot& root) {
    root_ = root;
    lastScan_->setText(sectionLastScanText(root_.lastScan));
}

void LibraryRootRow::refresh(const LibraryRootsState& state) {
    const qint64 id = root_.id;
    const bool busy = state.isBusy(id);
    const bool scanning = state.isScanning(id);
    const std::optional<RootScanProgress> shared = state.scanState().progress(id);
    const auto local = state.localProgress(id);

    // Goes back to the stored kind, so a choice in the drop-down that was not carried out
    // disappears at the next refresh.
    kind_->setValue(root_.type.text());
    kind_->setEnabled(!busy);
    // The `vlx::` is needed: inside this class the member lastScanLabel() hides the free function
    // of the same name.
    lastScan_->setToolTip(vlx::lastScanLabel(root_.lastScan, state.now()));

    const RootStatusCell cell =
        rootStatusCell(scanning, shared, local ? std::optional<int>(local->found) : std::nullopt,
                       state.scanState().lastResult(id), state.now());
    // Compared with the label before the new text is set below, so repeated refreshes log a result
    // once. Moving the setFullText call above this test would silence the log.
    if (!scanning && !cell.text.isEmpty() && cell.text != status_->fullText()) {
        // What the last scan left on the row, for support and the walkthroughs.
        qInfo().noquote()
            << QStringLiteral("LibraryRootsSection: %1 shows \"%2\"").arg(rootDisplayName(root_.path), cell.text);
    }
    status_->setFullText(cell.text);
    status_->setToolTip(cell.tooltip);
    // Refresh can run often, so the icons and fonts are redone only when the tone differs from the
    // one last drawn.
    if (cell.tone != statusTone_) {
        statusTone_ = cell.tone;
        restyle();
    }

    // The ring takes the button's place only during a scan. A root that is busy for another
    // reason, such as a removal, keeps the button visible but disabled.
    rescan_->setVisible(!scanning);
    rescan_->setEnabled(!busy);
    scanning_->setVisible(scanning);
    scanning_->setToolTip(scanningTooltip(local ? local->folderName : QString(), shared));
    remove_->setVisible(!state.isRemoving(id));
    // Combines two conditions: whether a remove action was given at construction, and whether the
    // root is free right now.
    removal_.applyTo(*remove_, QStringLiteral("Remove folder"), !busy);
    removing_->setVisible(state.isRemoving(id));
}

// The tint and the pixel ratio are baked into the pixmaps, so they have to be drawn again when the
// palette or the screen's scale changes.
void LibraryRootRow::restyle() {
    const AppPalette palette = paletteOf(this);
    const qreal ratio = devicePixelRatioF();
    icon_->setPixmap(tintedPixmap(appIcon(rootKindIconName(root_.type.value())), palette.textSecondaryColor(), 20, ratio));
    name_->setFont(fontOfSize(13, QFont::Bold));
    path_->setFont(fontOfSize(11));
    setTextColour(path_, palette.textSecondaryColor());
    lastScan_->setFont(fontOfSize(10));
    setTextColour(lastScan_, palette.textSecondaryColor());
    status_->setFont(fontOfSize(10, QFont::Bold));
    switch (statusTone_) {
        case RootStatusCell::Tone::error:
            setTextColour(status_, palette.errorTextColor());
            break;
        case RootStatusCell::Tone::secondary:
            setTextColour(status_, palette.textSecondaryColor());
            break;
        case RootStatusCell::Tone::normal:
            setTextColour(status_, palette.textPrimaryColor());
            break;
    }
    rescan_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("sync")), palette.textSecondaryColor(), 16, ratio)));
    remove_->setIcon(
        QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), palette.destructiveButtonColor(), 16, ratio)));
}

}  // namespace vlx
