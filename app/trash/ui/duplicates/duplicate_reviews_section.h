#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vlx {

class SettingsStore;

// The "Duplicate reviews" section of the storage settings: how many duplicate
// groups the user marked as intentional, and "Reset all", which forgets them
// after asking so that the next duplicate scan lists them again.
class DuplicateReviewsSection : public QWidget {
    Q_OBJECT
public:
    explicit DuplicateReviewsSection(SettingsStore& settings, QWidget* parent = nullptr);

    int count() const { return count_; }

private:
    void showCount();
    void resetReviews();

    SettingsStore& settings_;
    int count_ = 0;
    QLabel* countText_ = nullptr;
    QPushButton* reset_ = nullptr;
};

}  // namespace vlx
