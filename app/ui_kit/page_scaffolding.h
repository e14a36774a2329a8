#pragma once

#include <QKeySequence>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace vlx {

// The decoded-image cache holds at least 256 MiB; a larger limit stays.
inline constexpr int kImageCacheLimitKiB = 256 * 1024;
void raiseImageCacheLimit();

// The control that holds the keyboard in the window of `widget`, or will hold
// it once that window is active again. A widget goes on naming its last focus
// child after the keyboard left it, so this asks the application.
QWidget* keyboardHolderOf(const QWidget* widget);

// The frame of a page: its keyboard shortcuts (Escape closes it through
// `onClose`, overriding any Escape among the extra ones), and the keyboard
// focus once the page is first shown, unless another window (a dialog or a
// popup) is in front by then.
class ShortcutPage : public QWidget {
    Q_OBJECT
public:
    using Shortcuts = std::vector<std::pair<QKeySequence, std::function<void()>>>;

    ShortcutPage(std::function<void()> onClose, QWidget* content, const Shortcuts& extraShortcuts = {},
                 QWidget* parent = nullptr);

    // For a page built again in place of one already open (new facts of the
    // same item): it takes the keyboard only where the page it replaces had it.
    void leaveKeyboardOnFirstShow() { shownOnce_ = true; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bind(const QKeySequence& keys, std::function<void()> callback);

    bool shownOnce_ = false;
};

}  // namespace vlx
