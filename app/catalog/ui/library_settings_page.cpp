/*
 * Builds the settings page that lists library roots as cards and holds the library view
 * preference. The page's LibraryRootsState drives it through two signals: rootsChanged leads to
 * showRoots, which updates or rebuilds the cards, and changed leads to refresh, which sets what is
 * visible. shown_ remembers the rows last drawn so that showRoots can tell an update in place from
 * a new list, and cards_ finds a card by its root id. The section builders create the widgets
 * those two methods use, so they have to run before the signals are connected.
 */
#include "app/catalog/ui/library_settings_page.h"

#include "app/catalog/library_view_settings.h"
#include "app/catalog/roots/root_kinds.h"
#include "app/catalog/roots/root_screen_texts.h"
#include "app/catalog/ui/add_folder_flows.h"
#include "app/catalog/ui/library_root_row.h"
#include "app/catalog/ui/root_change_flows.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The pixmap is made inside a RestyleHook parented to the label, so its tint and pixel ratio are
// those the label has when the hook runs, not those at construction.
QLabel* iconLabel(const QString& icon, int size) {
    auto* label = new QLabel;
    new RestyleHook(label, [label, icon, size] {
        label->setPixmap(
            tintedPixmap(appIcon(icon), paletteOf(label).textSecondaryColor(), size, label->devicePixelRatioF()));
    });
    return label;
}

// Only builds the panel. refresh decides when it is seen: a list still loading or one that failed
// to load must not read as having no roots.
QWidget* noRootsYetPanel() {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->addWidget(iconLabel(QStringLiteral("folder"), 28), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(toneLabel(QStringLiteral("No library roots configured yet."), 13, TextTone::Primary, 700));
    lines->addWidget(toneLabel(QStringLiteral("Pick a type and folder below to start scanning your media into "
                                              "Corvanta."),
                               12, TextTone::Secondary));
    row->addLayout(lines, 1);
    return surfacePanel(body);
}

}  // namespace

// removal_ is set up from `remove` here in the initializer list, before the body moves `remove`
// into the click handler. The order matters, since a moved-from function no longer tells whether
// there is an action to offer.
LibraryPageRootCard::LibraryPageRootCard(const LibraryRoot& root, std::function<void()> remove, QWidget* parent)
    : QWidget(parent),
      root_(root),
      badge_(new QLabel(rootKindLabel(root.type))),
      path_(new ElidedLabel(root.path, 2)),
      lastScan_(toneLabel(QString(), 10, TextTone::Secondary)),
      remove_(new QToolButton),
      removing_(makeRemovingMark()),
      removal_(OfferedAction::backedBy(remove)) {
    setObjectName(QStringLiteral("libraryPageRootCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    // QLabel guesses the format by default and could render text that looks like markup as rich
    // text; plain text shows the label as it is.
    badge_->setTextFormat(Qt::PlainText);
    text->addWidget(badge_, 0, Qt::AlignLeft);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With the Ignored policy the path's length doesn't count towards the card's width, so a long
    // path is cut to the space there is instead of widening the page.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->addWidget(path_);
    text->addWidget(lastScan_);
    row->addLayout(text, 1);
    removal_.applyTo(*remove_, QStringLiteral("Remove this root"));
    remove_->setAutoRaise(true);
    remove_->setCursor(Qt::PointingHandCursor);
    row->addWidget(remove_, 0, Qt::AlignVCenter);
    row->addWidget(removing_, 0, Qt::AlignVCenter);
    // A card without a removal action holds an empty function here, and calling that would throw
    // std::bad_function_call, hence the check.
    connect(remove_, &QToolButton::clicked, this, [remove = std::move(remove)] {
        if (remove) remove();
    });
    // The style sheet and the icon have palette colours baked in as values, so they don't follow a
    // change of palette by themselves and have to be made again in the hook.
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        badge_->setFont(fontOfSize(10, QFont::Bold));
        badge_->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 1px 6px; }")
                .arg(cssColor(palette.infoBackgroundColor()), cssColor(palette.infoTextColor())));
        QFont mono = fontOfSize(12);
        mono.setFamilies({QStringLiteral("Consolas"), QStringLiteral("monospace")});
        mono.setStyleHint(QFont::Monospace);
        path_->setFont(mono);
        remove_->setIcon(QIcon(
            tintedPixmap(appIcon(QStringLiteral("trash")), palette.destructiveButtonColor(), 16, devicePixelRatioF())));
    });
    // lastScan_ was created with no text; going through setRoot gives the first display and later
    // updates the same path.
    setRoot(root);
}

// Renews the stored root and the last scan text, but leaves the badge and the path as the
// constructor set them. A root whose kind or path has changed therefore needs a new card, which is
// why showRoots calls this only when sameRootRows accepts the new list.
void LibraryPageRootCard::setRoot(const LibraryRoot& root) {
    root_ = root;
    lastScan_->setText(libraryPageLastScanText(root_.lastScan));
}

// The button and the mark take turns in the same place, so no second removal can be started from
// this card while the state reports one for its root.
void LibraryPageRootCard::refresh(const LibraryRootsState& state) {
    const bool removing = state.isRemoving(root_.id);
    remove_->setVisible(!removing);
    removing_->setVisible(removing);
}

// state_ is a child of the page and goes with it, while settings_ is a plain reference, so the
// store has to outlive the page.
LibrarySettingsPage::LibrarySettingsPage(LibraryRootsServices services, LibraryRootQuestions questions,
                                         SettingsStore& settings, QWidget* parent)
    : QWidget(parent),
      questions_(std::move(questions)),
      settings_(settings),
      state_(new LibraryRootsState(std::move(services), this)) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->addWidget(iconLabel(QStringLiteral("folder-list"), 24), 0, Qt::AlignVCenter);
    header->addWidget(toneLabel(QStringLiteral("Library"), 20, TextTone::Primary, 600), 1);
    column->addLayout(header);
    column->addWidget(
        toneLabel(QStringLiteral("Roots that VLX scans, plus auto-import watchfolders."), 13, TextTone::Secondary));
    column->addSpacing(12);
    // This call creates add_, loading_, loadError_, empty_ and cardsColumn_. The connections and
    // the first showRoots and refresh below dereference them.
    column->addWidget(rootsSection());
    column->addWidget(libraryViewSection());
    // The stretch has to stay the last item of the column, because addSection finds its place by
    // counting back from the end.
    column->addStretch(1);
    sections_ = column;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));

    connect(add_, &QPushButton::clicked, this, [this] { addRootFromLibraryPage(this, *state_, questions_.folders); });
    connect(state_, &LibraryRootsState::rootsChanged, this, &LibrarySettingsPage::showRoots);
    connect(state_, &LibraryRootsState::changed, this, &LibrarySettingsPage::refresh);
    // Signals sent before the connections above were made are lost, so the current list and status
    // are drawn once by hand. The cards come first, as refresh then goes through them.
    showRoots();
    refresh();
}

// Besides building the section, this fills the members that showRoots and refresh work on. The
// cards get a container of their own, so that showRoots can empty cardsColumn_ without touching
// the description, the status widgets or the add button around it.
QWidget* LibrarySettingsPage::rootsSection() {
    QLabel* description = toneLabel(
        QStringLiteral(
            "Each root is a folder VLX treats as a managed library. VLX only renames, moves or deletes files inside "
            "one of these roots. Adding a root starts its scan straight away; the banner below shows its progress. To "
            "change what a root holds (TV shows, Movies, Home media or Mixed), use Corvanta → Library roots (the "
            "folder-list icon at the top right). Files and shows you removed with \"Remove and ignore\" are listed "
            "under Scan exclusions on that page, each saying whether it is a file or a folder and when it was added; "
            "take one off the list and the next scan brings it back."),
        12, TextTone::Secondary);
    loading_ = new ProgressRing(20, 2.5);
    loadError_ = toneLabel(QString(), 11, TextTone::Error);
    empty_ = noRootsYetPanel();
    auto* cards = new QWidget;
    cardsColumn_ = new QVBoxLayout(cards);
    cardsColumn_->setContentsMargins(0, 0, 0, 0);
    cardsColumn_->setSpacing(6);
    add_ = secondaryButton(QStringLiteral("Add library root"));
    // Maximum treats the size hint as the upper limit, so the button keeps its own width instead
    // of stretching across the section.
    add_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    new RestyleHook(add_, [this] {
        add_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("folder")), paletteOf(add_).textSecondaryColor(), 16,
                                         add_->devicePixelRatioF())));
    });
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Library roots"),
                                   {description, loading_, loadError_, empty_, cards, divider(), add_});
}

// Sections added one after another keep their call order. After the constructor the column holds
// six items (header, text, spacing, two sections, stretch), so the first call inserts at index 5
// and moves the stretch to 6; the next inserts at 6.
void LibrarySettingsPage::addSection(QWidget* section) {
    // Before the stretch that keeps the sections at the top.
    sections_->insertWidget(sections_->count() - 1, section);
}

// `manage` has to hold a function, as the click handler calls it without a check. The handler
// keeps its own copy for as long as the button's connection lives.
void LibrarySettingsPage::addWatchfoldersSection(std::function<void(QWidget* page)> manage) {
    QLabel* description = toneLabel(
        QStringLiteral("Watchfolders auto-import files dropped into a configured directory. Each watchfolder has its "
                       "own naming preset, target library, and post-import destination. The full editor lives in "
                       "Corvanta — this button opens it as a dialog so you don't have to navigate away from "
                       "Settings."),
        12, TextTone::Secondary);
    QPushButton* open = secondaryButton(QStringLiteral("Manage watchfolders"));
    open->setObjectName(QStringLiteral("manage-watchfolders"));
    open->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(open, &QPushButton::clicked, this, [this, manage = std::move(manage)] { manage(this); });
    addSection(
        new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Watchfolders"), {description, open}));
}

QWidget* LibrarySettingsPage::libraryViewSection() {
    folded_ = new QCheckBox(QStringLiteral("Open shows with every season folded"));
    // Set before toggled is connected, so that loading the stored choice doesn't write it straight
    // back to the settings.
    folded_->setChecked(tvSeasonsStartCollapsed(settings_));
    foldedState_ = toneLabel(QString(), 12, TextTone::Muted);
    // Reads the checkbox itself rather than a passed value, so the same lambda serves the first
    // display and each later toggle. The first call is made by hand because nothing is connected
    // yet.
    const auto showState = [this] {
        foldedState_->setText(folded_->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
    };
    showState();
    connect(folded_, &QCheckBox::toggled, this, [this, showState](bool on) {
        setTvSeasonsStartCollapsed(settings_, on);
        showState();
    });
    auto* switchRow = new QWidget;
    auto* row = new QHBoxLayout(switchRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(folded_);
    row->addStretch(1);
    row->addWidget(foldedState_);
    return new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Library view"),
        {switchRow, toneLabel(QStringLiteral("A show opens as a list of season headers; click one to see its episodes, "
                                             "or use Expand all. Switch this off to open every season already "
                                             "expanded."),
                              12, TextTone::Secondary)});
}

// Goes by the state's list because cards_ is sorted by id, not in list order. A root without a
// card is left out, so the result holds no null pointers.
QList<LibraryPageRootCard*> LibrarySettingsPage::cards() const {
    QList<LibraryPageRootCard*> list;
    for (const LibraryRoot& root : state_->roots()) {
        if (LibraryPageRootCard* card = cardFor(root.id)) list << card;
    }
    return list;
}

// Gives null for an id without a card, so callers have to check the result.
LibraryPageRootCard* LibrarySettingsPage::cardFor(qint64 rootId) const {
    const auto found = cards_.find(rootId);
    return found == cards_.end() ? nullptr : found->second;
}

void LibrarySettingsPage::showRoots() {
    const std::vector<LibraryRoot>& roots = state_->roots();
    // Matching rows are updated in place, which keeps the existing widgets and with them a path
    // selection or a click in progress. at() throws for an unknown id, so this path depends on
    // matching rows having the same ids as the cards. With no cards yet, the rebuild below runs.
    if (sameRootRows(shown_, roots) && !cards_.empty()) {
        for (const LibraryRoot& root : roots) cards_.at(root.id)->setRoot(root);
        shown_ = roots;
        return;
    }
    shown_ = roots;
    // A card may be the one whose button is being handled: it goes once that has returned.
    while (QLayoutItem* item = cardsColumn_->takeAt(0)) {
        if (QWidget* gone = item->widget()) {
            // deleteLater waits for the event loop, so without hiding, the old card would stay on
            // screen beside its replacement until then.
            gone->hide();
            gone->deleteLater();
        }
        // takeAt hands the layout item to the caller. Deleting it leaves the widget alone, which
        // is why the widget gets its own deferred deletion above.
        delete item;
    }
    // The old cards still exist at this point but are due for deletion, so the map must forget
    // them now; otherwise refresh and cardFor would later use dangling pointers.
    cards_.clear();
    for (const LibraryRoot& root : roots) {
        std::function<void()> remove;
        if (questions_.authorizeRemoval) {
            // The root is copied into the action, because `root` refers into the state's list,
            // which may have been replaced by the time the button is clicked.
            remove = [this, root] { removeRootFromLibraryPage(this, *state_, questions_, root); };
        }
        auto* card = new LibraryPageRootCard(root, std::move(remove));
        cards_[root.id] = card;
        cardsColumn_->addWidget(surfacePanel(card));
    }
}

// The ring, the error and the empty panel each ask for a different status, so at most one of them
// is visible. For example, a loaded list with two roots hides all three and leaves just the cards.
void LibrarySettingsPage::refresh() {
    const LibraryRootsState::ListStatus status = state_->listStatus();
    loading_->setVisible(status == LibraryRootsState::ListStatus::loading);
    loadError_->setVisible(status == LibraryRootsState::ListStatus::failed);
    // The text is set whatever the status; unless loading failed, the label is hidden and the text
    // isn't seen.
    loadError_->setText(QStringLiteral("Could not load your library folders: ") + state_->listError());
    empty_->setVisible(status == LibraryRootsState::ListStatus::loaded && state_->roots().empty());
    for (const auto& [id, card] : cards_) card->refresh(*state_);
}

}  // namespace vlx
