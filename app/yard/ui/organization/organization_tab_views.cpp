/*
 * Provides the list of name issues and the guide to organising. NamingIssuesView keeps no copy of
 * the issues: its rows look them up in the feed by position, and its buttons ask the feed for a
 * change. The feed works that out in the background and emits changed(), upon which redraw() drops
 * the rows and counts anew. The guide is built once from fixed texts and acts through openPage and
 * the tab choice.
 */
#include "app/yard/ui/organization/organization_tab_views.h"

#include "app/catalog/ui/lazy_row_list.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/yard/folder_map/folder_map_rows.h"
#include "app/yard/folder_map/organization_tabs.h"
#include "app/yard/organise/organise_items.h"
#include "app/yard/ui/organization/name_issues_feed.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kIssueRowHeight = 34;

QWidget* noIssuesPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("naming-no-issues"));
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    column->addWidget(toneLabel(QStringLiteral("No name issues found"), 15, TextTone::Primary, 600), 0,
                      Qt::AlignHCenter);
    column->addWidget(toneLabel(QStringLiteral("Files whose names do not match your naming rules are listed here "
                                               "after the naming check, which runs after a scan."),
                                12, TextTone::Muted),
                      0, Qt::AlignHCenter);
    column->addStretch();
    return panel;
}

}  // namespace

NamingIssuesView::NamingIssuesView(NameIssuesFeed& issues, SendToYard sendToYard, QWidget* parent)
    : QWidget(parent), issues_(issues), sendToYard_(std::move(sendToYard)) {
    setObjectName(QStringLiteral("naming-issues"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    auto* controls = new QHBoxLayout;
    showIgnored_ = new QCheckBox;
    showIgnored_->setObjectName(QStringLiteral("naming-show-ignored"));
    controls->addWidget(showIgnored_);
    controls->addStretch();
    // Without a callback there is no button and send_ stays null, so redraw() and callers of
    // sendButton() have to allow for that.
    if (sendToYard_) {
        send_ = secondaryButton(QStringLiteral("Send to Switching Yard"));
        send_->setObjectName(QStringLiteral("naming-send-to-yard"));
        connect(send_, &QPushButton::clicked, this, [this] {
            QStringList paths;
            // Collected at the click, so the paths are those the feed holds at that moment, not
            // those from when the view was made.
            for (const NamingDeviation& issue : issues_.issues()) paths << issue.filePath;
            if (!paths.isEmpty()) sendToYard_(this, paths);
        });
        controls->addWidget(send_);
    }
    column->addLayout(controls);
    stack_ = new QStackedWidget;
    // redraw() picks the stack's pages by number: this panel is 0 and the list is 1, so the order
    // of the two addWidget calls matters.
    stack_->addWidget(noIssuesPanel());
    list_ = new LazyRowList([this](int row) -> QWidget* {
        // Row 0 is the hint, so list row n shows issue n - 1.
        if (row > 0) return makeIssueRow(row - 1);
        auto* label = new ElidedLabel(
            QStringLiteral("To rename these, send them to the Switching Yard from the Dashboard's next steps."), 1);
        label->setObjectName(QStringLiteral("naming-hint"));
        return label;
    });
    list_->setObjectName(QStringLiteral("naming-issue-list"));
    stack_->addWidget(list_);
    column->addWidget(stack_, 1);
    connect(&issues_, &NameIssuesFeed::changed, this, [this] { redraw(); });
    connect(showIgnored_, &QCheckBox::toggled, this, [this] { redraw(); });
    // The feed usually outlives a view and may have its results already, in which case no signal
    // would come to fill a new view.
    redraw();
}

// Row `index` counts the current issues first, then the ignored ones.
QWidget* NamingIssuesView::makeIssueRow(int index) {
    const int current = static_cast<int>(issues_.issues().size());
    const bool ignored = index >= current;
    // With 3 current and 2 ignored issues, index 2 is the last current one and index 4 gives the
    // ignored one at 1. The index is not checked here; the row count set in redraw() keeps it in
    // range.
    const int at = ignored ? index - current : index;
    const NamingDeviation& issue = ignored ? issues_.ignoredIssues()[at] : issues_.issues()[at];
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 8, 0);
    auto* label = new ElidedLabel(ignored ? nameIssueLine(issue) + QStringLiteral("  ·  ignored") : nameIssueLine(issue),
                                  1);
    label->setObjectName(ignored ? QStringLiteral("naming-ignored-%1").arg(at) : QStringLiteral("naming-issue-%1").arg(at));
    line->addWidget(label, 1);
    auto* button = secondaryButton(ignored ? QStringLiteral("Stop ignoring") : QStringLiteral("Ignore"));
    button->setObjectName(ignored ? QStringLiteral("naming-unignore-%1").arg(at)
                                  : QStringLiteral("naming-ignore-%1").arg(at));
    button->setToolTip(ignored ? QStringLiteral("List this file's name again")
                               : QStringLiteral("Stop listing this file's name; Show ignored files brings it back"));
    // Copies the path, because `issue` refers into a list the feed replaces with its next result,
    // while the button may live on. The click does not remove the row itself; that happens when
    // the feed reports the change.
    connect(button, &QPushButton::clicked, this, [this, ignored, path = issue.filePath] {
        if (ignored) {
            issues_.stopIgnoring({path});
        } else {
            issues_.ignore({path});
        }
    });
    line->addWidget(button);
    return row;
}

// Runs for each change of the feed and each toggle of the box. The number on the box counts the
// ignored files even while they are hidden, so the user can see there is something to show.
void NamingIssuesView::redraw() {
    const int current = static_cast<int>(issues_.issues().size());
    const int ignored = static_cast<int>(issues_.ignoredIssues().size());
    showIgnored_->setText(QStringLiteral("Show ignored files (%1)").arg(ignored));
    const int count = current + (showIgnored_->isChecked() ? ignored : 0);
    // The keyboard stays in the list when the row that had it goes.
    QWidget* focused = QApplication::focusWidget();
    // Has to be asked before the rows are dropped, since the focused button goes with them.
    const bool rowHadFocus = focused != nullptr && list_->isAncestorOf(focused);
    // Rows already made show the previous list; an empty pass drops them.
    list_->setRows(0, kIssueRowHeight);
    // One more than the issues, for the hint: 3 current and 2 ignored ones on show make 6 rows.
    // With none there is no hint either, and the panel takes the list's place.
    list_->setRows(count == 0 ? 0 : count + 1, kIssueRowHeight);
    stack_->setCurrentIndex(count == 0 ? 0 : 1);
    if (send_ != nullptr) send_->setEnabled(current > 0);
    // An empty list lies behind the panel and is no place for the keyboard, so the box gets it.
    // The cast gives both branches one pointer type.
    if (rowHadFocus) (count == 0 ? static_cast<QWidget*>(showIgnored_) : list_)->setFocus(Qt::OtherFocusReason);
    // Before the first result the counts are 0 for want of an answer, and logging them would read
    // like a finding.
    if (issues_.isReady()) {
        qInfo().noquote() << QStringLiteral("NamingIssuesView: listed %1 name issues, %2 ignored %3")
                                 .arg(current)
                                 .arg(ignored)
                                 .arg(showIgnored_->isChecked() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
}

// Uses `services` during the call only, as openPage is copied into the buttons, but keeps a
// reference to `tabs`, which must therefore outlive the returned widget. The caller takes
// ownership of that widget.
QWidget* makeOrganizeByGuide(const OrganizationServices& services, OrganizationTabChoice& tabs) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(toneLabel(
        QStringLiteral("Organize moves files into folders without renaming them. Pick the files on TV Shows, Movies "
                       "or Home media and press Organize…, or use Organize… on a folder in the Folder map. Every "
                       "move, and every clash with a file already there, is shown before anything moves, and each "
                       "move can be undone from the Track Record."),
        13, TextTone::Secondary));
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("organize-by-layouts"));
    auto* grid = new QGridLayout(table);
    grid->setColumnStretch(1, 1);
    const auto addRow = [grid](const QString& label, const QString& description) {
        // Read once for both cells: adding the label raises rowCount(), so asking again would put
        // the description one row lower.
        const int row = grid->rowCount();
        grid->addWidget(toneLabel(label, 13, TextTone::Primary, 600), row, 0);
        grid->addWidget(toneLabel(description, 13, TextTone::Secondary), row, 1);
    };
    addRow(QStringLiteral("Match my library"),
           QStringLiteral("Films: your own genre folders and series folders; only a film in the wrong genre moves"));
    for (const OrganiseLayout layout : kOrganiseLayouts)
        addRow(organiseLayoutLabel(layout), organiseLayoutPattern(layout));
    column->addWidget(surfacePanel(table));

    auto* buttons = new QHBoxLayout;
    // Captures the local `buttons` by reference, which holds because the helper is called only
    // within this function. What the click needs later is moved into the connection, and that ends
    // with its button.
    const auto addButton = [&](const QString& name, const QString& label, std::function<void()> onPressed) {
        auto* button = secondaryButton(label);
        button->setObjectName(name);
        QObject::connect(button, &QPushButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
        buttons->addWidget(button);
    };
    for (const QString& page : {QStringLiteral("TV Shows"), QStringLiteral("Movies"), QStringLiteral("Home media")}) {
        addButton(QStringLiteral("organize-by-open-") + page, QStringLiteral("Open ") + page,
                  [open = services.openPage, page] {
                      // openPage may be unset, in which case the click does nothing. Its answer,
                      // false for a page the shell lacks, is not used here.
                      if (open) open(page);
                  });
    }
    addButton(QStringLiteral("organize-by-open-folder-map"), QStringLiteral("Open the folder map"),
              [&tabs] { tabs.choose(kFolderMapTab); });
    buttons->addStretch();
    column->addLayout(buttons);
    // Takes up the spare height, so the texts stay together at the top of a tall page.
    column->addStretch();

    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("organize-by"));
    area->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the area; otherwise it would keep its own size and
    // leave the rest blank.
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

}  // namespace vlx
