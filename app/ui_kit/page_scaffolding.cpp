/*
 * Gives a page key shortcuts that work while the focus is inside it, and moves the focus there
 * after the first show. The constructor binds the keys, and showEvent() queues the focus change;
 * without that focus the shortcuts would not fire. Two free helpers find the keyboard's holder and
 * raise the pixmap cache limit.
 */
#include "app/ui_kit/page_scaffolding.h"

#include <QApplication>
#include <QPixmapCache>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

QWidget* keyboardHolderOf(const QWidget* widget) {
    const QWidget* window = widget->window();
    return window->isActiveWindow() ? QApplication::focusWidget() : window->focusWidget();
}

void raiseImageCacheLimit() {
    if (QPixmapCache::cacheLimit() < kImageCacheLimitKiB) QPixmapCache::setCacheLimit(kImageCacheLimitKiB);
}

ShortcutPage::ShortcutPage(std::function<void()> onClose, QWidget* content, const Shortcuts& extraShortcuts,
                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("opened page"));
    // The page holds the focus for its shortcuts; it never takes it on a click.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content != nullptr) layout->addWidget(content);
    const QKeySequence escape(Qt::Key_Escape);
    for (const auto& [keys, callback] : extraShortcuts) {
        // Two shortcuts on the same keys in one page would be ambiguous to Qt, which then emits
        // `activated` for neither.
        if (keys != escape) bind(keys, callback);
    }
    bind(escape, std::move(onClose));
}

void ShortcutPage::bind(const QKeySequence& keys, std::function<void()> callback) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setAutoRepeat(true);
    connect(shortcut, &QShortcut::activated, this, [fn = std::move(callback)] {
        if (fn) fn();
    });
}

void ShortcutPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    // Set before the timer runs, so hiding and showing the page again never takes the focus a
    // second time.
    shownOnce_ = true;
    // After the first frame, and only while nothing else is in front.
    QTimer::singleShot(0, this, [this] {
        // The page may have been hidden while the call was queued. A modal window that holds this
        // page itself does not count as being in front.
        if (!isVisible()) return;
        const QWidget* modal = QApplication::activeModalWidget();
        if (QApplication::activePopupWidget() != nullptr || (modal != nullptr && modal != window())) return;
        setFocus(Qt::OtherFocusReason);
    });
}

}  // namespace vlx
