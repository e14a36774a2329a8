#pragma once

#include "app/core/guarded_continuation.h"

#include <QPushButton>

#include <functional>

class QLabel;

namespace vlx::support {

// The home shell's "Support" button: a small red badge with the number of
// tickets that carry a support reply the user has not looked at, and a
// tooltip that says so. The count comes from `countUnread` (blocking; it
// fetches the tickets first when asked), run on the runner.
class SupportButton : public QPushButton {
    Q_OBJECT
public:
    SupportButton(BackgroundRunner runner, std::function<int(bool fetch)> countUnread, QWidget* parent = nullptr);

    // Recounts off the UI thread; the badge follows when the count arrives.
    void refresh(bool fetch);
    void setUnreadCount(int unread);
    int unreadCount() const { return unread_; }
    QLabel* badge() const { return badge_; }
    // Room for the badge after the label.
    QSize sizeHint() const override;

private:
    std::function<int(bool)> countUnread_;
    BackgroundCalls calls_;
    QLabel* badge_;
    int unread_ = 0;
};

}  // namespace vlx::support
