#include "app/ui_kit/selectable_text.h"

#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr Qt::TextInteractionFlags kSelectionFlags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;

SelectableTextArea* areaOf(const QWidget* widget) {
    const QWidget* top = widget;
    for (QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* area = qobject_cast<SelectableTextArea*>(w)) return area;
        top = w;
    }
    // A dialog opened on the main window sits beside the root host, not
    // below it: its text belongs to the root area all the same.
    return SelectionRegistry::instance().rootAreaOf(top);
}

// The area a label belongs to, when it takes part in selection.
SelectableTextArea* adoptingArea(QObject* watched) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == nullptr) return nullptr;
    SelectableTextArea* area = areaOf(label);
    return area != nullptr && area->adopts(label) ? area : nullptr;
}

void applySelectable(QLabel* label, bool selectable) {
    const Qt::TextInteractionFlags flags = label->textInteractionFlags();
    const Qt::TextInteractionFlags wanted =
        selectable ? (flags | Qt::TextSelectableByMouse) & ~Qt::TextSelectableByKeyboard : flags & ~kSelectionFlags;
    if (wanted != flags) label->setTextInteractionFlags(wanted);
    // A label that took the focus would drop its selection when the focus
    // moves on; selection must survive so Ctrl+C works from anywhere.
    if (selectable && !(wanted & Qt::LinksAccessibleByKeyboard)) label->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

SelectionRegistry& SelectionRegistry::instance() {
    static SelectionRegistry* registry = [] {
        auto* created = new SelectionRegistry;
        qApp->installEventFilter(created);
        return created;
    }();
    return *registry;
}

SelectionRegistry::SelectionRegistry() : QObject(qApp) {}

QString SelectionRegistry::selectedText() const {
    return ownerLabel_ ? ownerLabel_->selectedText() : QString();
}

bool SelectionRegistry::copySelection() {
    if (!owner_ || !ownerLabel_ || !ownerLabel_->hasSelectedText()) return false;
    QApplication::clipboard()->setText(ownerLabel_->selectedText());
    return true;
}

void SelectionRegistry::routePushed() {
    if (menu_) menu_->close();
}

void SelectionRegistry::openCopyMenu(const QPoint& globalAnchor) {
    if (menu_) menu_->close();
    QWidget* parent = ownerLabel_ ? ownerLabel_->window() : nullptr;
    menu_ = showCopyContextMenu(
        globalAnchor, [this] { copySelection(); }, parent);
}

void SelectionRegistry::setRootHost(SelectionOverlayHost* host) {
    rootHost_ = host;
}

SelectableTextArea* SelectionRegistry::rootAreaOf(const QWidget* top) const {
    if (!rootHost_ || top != rootHost_->window()) return nullptr;
    return rootHost_->area();
}

void SelectionRegistry::add(SelectableTextArea* area) {
    areas_.insert(area);
}

void SelectionRegistry::remove(SelectableTextArea* area) {
    areas_.remove(area);
    if (owner_ == area) setOwner(nullptr, nullptr);
}

void SelectionRegistry::setOwner(SelectableTextArea* area, QLabel* label) {
    const bool changed = owner_ != area || ownerLabel_ != label;
    // One selection app-wide: a new selection clears the previous one.
    if (ownerLabel_ && ownerLabel_ != label && ownerLabel_->hasSelectedText()) ownerLabel_->setSelection(0, 0);
    owner_ = area;
    ownerLabel_ = label;
    if (changed) Q_EMIT ownerChanged();
}

void SelectionRegistry::labelSelectionChanged(QLabel* label) {
    SelectableTextArea* area = areaOf(label);
    if (area == nullptr || !areas_.contains(area)) return;
    if (label->hasSelectedText()) {
        setOwner(area, label);
    } else if (ownerLabel_ == label) {
        setOwner(nullptr, nullptr);
    }
}

bool SelectionRegistry::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Polish:
            if (auto* label = qobject_cast<QLabel*>(watched)) {
                if (SelectableTextArea* area = areaOf(label)) applySelectable(label, area->adopts(label));
            }
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyRelease:
            if (adoptingArea(watched) != nullptr) {
                QPointer<QLabel> label = static_cast<QLabel*>(watched);
                // The label updates its selection after this filter; look afterwards.
                QTimer::singleShot(0, this, [this, label] {
                    if (label) labelSelectionChanged(label);
                });
            }
            break;
        case QEvent::KeyPress:
            // Select-all inside a label would select text nobody asked for.
            if (adoptingArea(watched) != nullptr && static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
                return true;
            }
            break;
        case QEvent::ContextMenu:
            if (adoptingArea(watched) != nullptr) {
                auto* label = static_cast<QLabel*>(watched);
                if (label->hasSelectedText()) {
                    labelSelectionChanged(label);
                    openCopyMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
                }
                return true;  // labels offer no other entries
            }
            break;
        default:
            break;
    }
    return false;
}

SelectableTextArea::SelectableTextArea(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) layout->addWidget(child);
    SelectionRegistry& registry = SelectionRegistry::instance();
    registry.add(this);
    // Ctrl+C copies the current selection from anywhere in the area. A focused
    // text field claims the key first (it accepts the shortcut override), and
    // without a selection the shortcut is off so the key passes on. An area
    // inside another, or in a dialog the root area takes, leaves the key to
    // the outer one: two shortcuts for one key would both stay silent.
    copy_ = new QShortcut(QKeySequence::Copy, this);
    copy_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy_, &QShortcut::activated, &registry, &SelectionRegistry::copySelection);
    const auto enableCopy = [this] {
        const SelectableTextArea* outer = areaOf(this);
        copy_->setEnabled(SelectionRegistry::instance().owner() != nullptr && (outer == nullptr || outer == this));
    };
    enableCopy();
    connect(&registry, &SelectionRegistry::ownerChanged, this, enableCopy);
    refresh();
    new RestyleHook(this, [this] { restyle(); });
}

SelectableTextArea::~SelectableTextArea() {
    // Areas inside this one are destroyed after its shortcut: their leaving
    // must not reach it any more.
    disconnect(&SelectionRegistry::instance(), nullptr, this, nullptr);
    SelectionRegistry::instance().remove(this);
}

bool SelectableTextArea::adopts(const QLabel* label) const {
    for (const QWidget* w = label; w != nullptr && w != this; w = w->parentWidget()) {
        if (w != label) {
            if (const auto* scope = qobject_cast<const RowSelectionScope*>(w)) return scope->isSelectable();
            if (qobject_cast<const SelectableTextArea*>(w) != nullptr) return false;  // a nested area decides
            // A button's text is its caption.
            if (qobject_cast<const QAbstractButton*>(w) != nullptr) return false;
        }
        // The pointing hand says a press acts on the widget (a card, a
        // header, a clickable label): a selectable label would take the
        // press, so its text stays out as in a row that is not selectable.
        if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor) return false;
    }
    return true;
}

void SelectableTextArea::refresh() {
    for (QLabel* label : findChildren<QLabel*>()) {
        if (areaOf(label) == this) applySelectable(label, adopts(label));
    }
}

void SelectableTextArea::restyle() {
    const ThemeState* theme = themeStateOf(this);
    const QColor accent =
        theme != nullptr ? theme->themeAccent().color() : QApplication::palette().color(QPalette::Highlight);
    QColor selection = accent;
    selection.setAlphaF(0.35f);
    QPalette own;
    own.setColor(QPalette::Highlight, selection);
    own.setColor(QPalette::HighlightedText, paletteOf(this).textPrimaryColor());
    setPalette(own);
}

SelectionOverlayHost::SelectionOverlayHost(QWidget* child, QWidget* parent)
    : QWidget(parent), area_(new SelectableTextArea(child)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
    SelectionRegistry::instance().setRootHost(this);
    qApp->installEventFilter(this);
}

bool SelectionOverlayHost::eventFilter(QObject* watched, QEvent* event) {
    // A dialog opening is a new route: open copy menus close.
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QDialog*>(watched)) {
            SelectionRegistry::instance().routePushed();
            if (areaOf(dialog) == area_) addCopyShortcut(dialog);
        }
    }
    return false;
}

void SelectionOverlayHost::addCopyShortcut(QDialog* dialog) {
    // The area's own shortcut does not reach into another window: a dialog
    // whose text the area takes gets one of its own.
    const QString name = QStringLiteral("vlx-copy-selection");
    if (dialog->findChild<QShortcut*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
    SelectionRegistry& registry = SelectionRegistry::instance();
    auto* copy = new QShortcut(QKeySequence::Copy, dialog);
    copy->setObjectName(name);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    copy->setEnabled(registry.owner() != nullptr);
    connect(copy, &QShortcut::activated, &registry, &SelectionRegistry::copySelection);
    connect(&registry, &SelectionRegistry::ownerChanged, copy,
            [copy] { copy->setEnabled(SelectionRegistry::instance().owner() != nullptr); });
}

RowSelectionScope::RowSelectionScope(bool selectable, QWidget* child, QWidget* parent)
    : QWidget(parent), selectable_(selectable) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) layout->addWidget(child);
}

void RowSelectionScope::setSelectable(bool selectable) {
    if (selectable_ == selectable) return;
    selectable_ = selectable;
    for (QLabel* label : findChildren<QLabel*>()) {
        if (SelectableTextArea* area = areaOf(label)) applySelectable(label, area->adopts(label));
        if (!selectable && label->hasSelectedText()) label->setSelection(0, 0);
    }
}

QMenu* showCopyContextMenu(const QPoint& globalAnchor, std::function<void()> onCopy, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy =
        menu->addAction(glyphIcon(Glyph::Copy, menu->palette().color(QPalette::Text), 16), QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, menu, [fn = std::move(onCopy)] { fn(); });
    menu->popup(globalAnchor + QPoint(8, 8));
    return menu;
}

bool addCopySelectionMenuItems(QMenu* menu) {
    SelectionRegistry& registry = SelectionRegistry::instance();
    if (registry.owner() == nullptr) return false;
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    auto* copy = new QAction(glyphIcon(Glyph::Copy, menu->palette().color(QPalette::Text), 16),
                             QStringLiteral("Copy selected text"), menu);
    // The menu closes on its own when an entry is chosen; then the copy runs.
    QObject::connect(copy, &QAction::triggered, &registry, &SelectionRegistry::copySelection);
    menu->insertAction(first, copy);
    menu->insertSeparator(first);
    return true;
}

}  // namespace vlx
