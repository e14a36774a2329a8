#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/push_review_rules.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace vlx {

// "Review & push matches to servers": the stored open issues the library
// could settle on their servers, ticked or not, and "Push selected" that
// hands the ticked ones to the page's staged push. The list follows the
// open issues while the dialog is open.
class PushReviewDialog : public QDialog {
    Q_OBJECT
public:
    using Push = std::function<void(PushReviewDialog* dialog, std::vector<ServerMatchIssue> chosen)>;
    PushReviewDialog(std::vector<ServerMatchIssue> open, Push push, QWidget* parent = nullptr);

    // The open issues changed.
    void setOpenIssues(std::vector<ServerMatchIssue> open);
    // The staged push's hooks.
    void startPush(int total);
    void pushProgress(int done);
    void endPush();

    const match_audit::PushReviewSelection& selection() const { return selection_; }

private:
    void rebuild();

    Push push_;
    std::vector<ServerMatchIssue> pushable_;
    int notYetPushable_ = 0;
    match_audit::PushReviewSelection selection_;
    bool pushing_ = false;
    int done_ = 0;
    int total_ = 0;
    QLabel* intro_ = nullptr;
    QLabel* named_ = nullptr;
    QLabel* notYet_ = nullptr;
    QCheckBox* all_ = nullptr;
    QWidget* listPane_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressLine_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* pushButton_ = nullptr;
};

}  // namespace vlx
