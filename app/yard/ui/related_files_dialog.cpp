/*
 * Grouping runs on a worker pool, and its result comes back to the thread of the context widget,
 * where a dialog is opened if there are candidates. The dialog owns the groups and one set of
 * selected ids, and its group selectors hold references into both. A click writes to that set
 * first and then runs a callback that redraws the selectors and the Apply button from it, so the
 * check boxes mirror the set and are not read back. Closing the dialog turns its result code into
 * a list of ids or an empty optional.
 */
#include "app/yard/ui/related_files_dialog.h"

#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/scroll_pane.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vlx {

namespace {

// A press on a file's name ticks its box, as a check box's own text would.
class NameClicksBox : public QObject {
public:
    // The label is the parent, so the filter is destroyed together with the widget it watches.
    NameClicksBox(QWidget* name, QCheckBox* box) : QObject(name), box_(box) { name->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // click() is used because it emits `clicked`, the signal that updates the selection;
        // setChecked() would change the tick and leave the set as it was.
        if (event->type() == QEvent::MouseButtonRelease) box_->click();
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox* box_;
};

}  // namespace

// Both `group` and `selected` are kept by reference and must outlive this widget;
// RelatedFilesDialog passes its own members.
RelatedFilesGroupSelector::RelatedFilesGroupSelector(const RelatedFilesGroup& group, QSet<qint64>& selected,
                                                     std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), group_(group), selected_(selected), onChanged_(std::move(onChanged)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    const QString headerText = relatedGroupHeader(group_);
    header_ = new ElidedLabel(headerText, 2, this);
    header_->setObjectName(QStringLiteral("related-group-header"));
    header_->setToolTip(headerText);
    toggle_ = secondaryButton({}, this);
    toggle_->setObjectName(QStringLiteral("related-group-toggle"));
    connect(toggle_, &QPushButton::clicked, this, [this] {
        toggleWholeGroup(group_, selected_);
        onChanged_();
    });
    head->addWidget(header_, 1);
    head->addWidget(toggle_);
    column->addLayout(head);
    for (int index = 0; index < static_cast<int>(group_.candidates.size()); ++index) {
        const qint64 id = group_.candidates.at(static_cast<std::size_t>(index)).id;
        const QString name = relatedCandidateName(group_, index);
        auto* row = new QHBoxLayout;
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("related-file-%1").arg(id));
        box->setAccessibleName(name);
        box->setToolTip(name);
        auto* label = new ElidedLabel(name, 1, this);
        label->setToolTip(name);
        new NameClicksBox(label, box);
        // `clicked` comes from the user or from click(), not from setChecked(), so refresh() can
        // set the ticks without running this handler again.
        connect(box, &QCheckBox::clicked, this, [this, id](bool ticked) {
            if (ticked) {
                selected_.insert(id);
            } else {
                selected_.remove(id);
            }
            onChanged_();
        });
        row->addWidget(box);
        row->addWidget(label, 1);
        column->addLayout(row);
        boxes_.push_back(box);
    }
    refresh();
}

void RelatedFilesGroupSelector::refresh() {
    toggle_->setText(groupSelectionButtonText(group_, selected_));
    // boxes_ was filled in the order of the candidates, so one index serves both.
    for (std::size_t index = 0; index < boxes_.size(); ++index) {
        boxes_[index]->setChecked(selected_.contains(group_.candidates[index].id));
    }
}

// The preselection reads groups_, not the moved-from parameter, so groups_ has to be declared
// before selected_.
RelatedFilesDialog::RelatedFilesDialog(std::vector<RelatedFilesGroup> groups, const QString& matchedName,
                                       QWidget* parent)
    : QDialog(parent), groups_(std::move(groups)), selected_(preselectedRelatedIds(groups_)) {
    setObjectName(QStringLiteral("related-files-dialog"));
    setWindowTitle(QStringLiteral("Apply to related files?"));
    const QWidget* window = parent ? parent->window() : nullptr;
    // Four fifths of the parent's window, capped at 520: a window 600 wide gives 480, one 1000
    // wide gives 800 and so 520.
    setMaximumWidth(window ? std::min(520, window->width() * 4 / 5) : 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    QLabel* lead = toneLabel(QStringLiteral("Apply '%1' to the selected files. Groups are by parsed show name (e.g. "
                                            "Example Show vs Example Show (UK)).")
                                 .arg(matchedName),
                             12, TextTone::Secondary);
    lead->setObjectName(QStringLiteral("related-lead"));
    column->addWidget(lead);

    auto* list = new QWidget;
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setSpacing(14);
    for (const RelatedFilesGroup& group : groups_) {
        // The selector keeps a reference to this element of groups_, so the vector must not be
        // changed while the dialog lives. The callback loops over selectors_ at the time of a
        // click, when the list is complete.
        auto* selector = new RelatedFilesGroupSelector(group, selected_, [this] {
            for (RelatedFilesGroupSelector* each : selectors_) each->refresh();
            refreshApply();
        });
        selectors_.push_back(selector);
        listColumn->addWidget(selector);
    }
    listColumn->addStretch(1);
    column->addWidget(new ScrollPane(list), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* only = secondaryButton(QStringLiteral("Only this file"), this);
    only->setObjectName(QStringLiteral("related-only-this"));
    connect(only, &QPushButton::clicked, this, &QDialog::reject);
    apply_ = new PrimaryButton(QString(), this);
    apply_->setObjectName(QStringLiteral("related-apply"));
    connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(only);
    buttons->addWidget(apply_);
    column->addLayout(buttons);
    refreshApply();
}

void RelatedFilesDialog::refreshApply() {
    // Counting the ids that would be returned, not the size of the set, keeps the number on the
    // button equal to the length of the answer.
    const qsizetype count = selectedIds().size();
    apply_->setText(count > 0 ? QStringLiteral("Apply to selected (%1)").arg(count)
                              : QStringLiteral("Apply to selected"));
    apply_->setEnabled(count > 0);
}

QList<qint64> RelatedFilesDialog::selectedIds() const {
    return selectedRelatedIds(groups_, selected_);
}

RelatedFilesDialog* showRelatedFilesDialog(QWidget* context, std::vector<RelatedFilesGroup> groups,
                                           const QString& matchedName,
                                           std::function<void(std::optional<QList<qint64>>)> answer) {
    auto* dialog = new RelatedFilesDialog(std::move(groups), matchedName, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // `finished` is emitted for accept and reject alike, and WA_DeleteOnClose deletes the dialog
    // later from the event loop, so the selection can still be read here.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        if (result == QDialog::Accepted) {
            answer(dialog->selectedIds());
        } else {
            answer(std::nullopt);
        }
    });
    // open() returns at once; the answer arrives later through `finished`.
    dialog->open();
    return dialog;
}

void pickRelatedFiles(QWidget* context, QThreadPool* pool, std::function<RelatedSiblingGrouping()> grouping,
                      const QString& matchedName, std::function<void(std::optional<QList<qint64>>)> answer) {
    continueOnThreadOf(context, QtConcurrent::run(pool, std::move(grouping)),
                       [context, matchedName, answer = std::move(answer)](const RelatedSiblingGrouping& found) {
                           // Without candidates the caller still gets its answer, so it can go on
                           // with the one file.
                           if (!hasRelatedCandidates(found.groups)) {
                               answer(std::nullopt);
                               return;
                           }
                           showRelatedFilesDialog(context, found.groups, matchedName, answer);
                       });
}

}  // namespace vlx
