/*
 * Lets the user pick an attached removable drive, and optionally a folder on it, for a trigger.
 * refresh() lists the drives in the background, and each change of state ends in redraw(), which
 * throws the body away and builds it again from drives_, selected_, folder_ and error_. The
 * widgets therefore hold no state of their own: change the members first, then redraw. folder_
 * belongs to selected_ and is cleared whenever another drive is chosen or the chosen one is gone.
 * Save copies both into choice_, which chooseTriggerDrive() passes to its caller.
 */
#include "app/automation/ui/pipelines/drive_trigger_dialog.h"

#include "app/automation/ui/pipelines/pipeline_widget_parts.h"

#include "app/core/counted_noun.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vlx {

namespace {

// A drive's row: a tap anywhere on it picks the drive.
// Painted, not styled: a style sheet on the row would take the theme's
// colours back from its lines at every theme change.
class DriveChoiceRow final : public PaintedPanel {
public:
    DriveChoiceRow(std::function<void()> tapped, QWidget* parent) : PaintedPanel(parent), tapped_(std::move(tapped)) {
        setCursor(Qt::PointingHandCursor);
        setRadius(8);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a left button released inside the row counts, so a press can be taken back by
        // dragging off it. The callback rebuilds the rows, yet the base class call below still
        // needs this one: it works because redraw() deletes widgets later, not at once.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tapped_();
        PaintedPanel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> tapped_;
};

// Said before a drive trigger is saved: the drive watcher is held back in
// this release, so the trigger would never start anything.
const QString kHeldBackText = QStringLiteral(
    "Drive triggers do not run in this release: VLX keeps the trigger, but attaching the drive starts nothing. To "
    "run this pipeline on the drive's files, use a watch folder or a schedule trigger on its folder.");

// Builds an object name from serial and partition, so two partitions of one drive stay apart:
// serial "AB12" with partitions 1 and 2 ends in "AB12-1" and "AB12-2".
QString driveRowKey(const char* prefix, const RemovableDrive& drive) {
    return QString::fromLatin1(prefix) + drive.serial + u'-' + QString::number(drive.partition);
}

}  // namespace

DriveTriggerDialog::DriveTriggerDialog(Services services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("drive-trigger-dialog"));
    setWindowTitle(QStringLiteral("When a drive is attached"));
    setMinimumWidth(560);
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("When a drive is attached"), 15, TextTone::Primary, 600, this));
    body_ = new QVBoxLayout;
    column->addLayout(body_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("drive-trigger-cancel"));
    // An ActionRole button doesn't make the button box emit accepted, so the click is handled
    // here, where the choice can be stored before the dialog closes.
    save_ = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::ActionRole);
    save_->setObjectName(QStringLiteral("drive-trigger-save"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] {
        if (!selected_) return;
        // Has to be set before accept(), because the handler of the accepted signal reads it. On
        // Cancel it stays empty.
        choice_ = DriveTriggerChoice{*selected_, folder_};
        accept();
    });
    column->addWidget(buttons);
    refresh();
}

// Lists the drives again. While the listing runs drives_ is empty and the body shows only the
// progress line, with no Refresh button to start a second one. The selected drive and its folder
// are kept until the new list is in.
void DriveTriggerDialog::refresh() {
    drives_.reset();
    redraw();
    calls_.run<Result<std::vector<RemovableDrive>>>(
        [list = services_.listDrives](std::stop_token) -> Result<std::vector<RemovableDrive>> {
            // A listing that throws becomes an error result, so the user gets its message in the
            // dialog and the exception doesn't leave the background work.
            try {
                return list();
            } catch (const std::exception& error) {
                return tl::make_unexpected(QString::fromUtf8(error.what()));
            }
        },
        [this](const Result<std::vector<RemovableDrive>>& listed) {
            drives_ = listed;
            // The walkthroughs read what the dialog says from the log.
            if (listed) {
                qInfo().noquote() << QStringLiteral("DriveTriggerDialog: %1 listed. %2")
                                         .arg(countedNoun(static_cast<int>(listed->size()), QStringLiteral("drive")),
                                              kHeldBackText);
            }
            // Only a successful listing can show that the drive is gone; after a failed one the
            // selection is left alone.
            if (listed && selected_) {
                const QString key = driveKey(*selected_);
                // Compared by key and not by the whole record, since the same drive can come back
                // under another letter or path.
                const bool still = std::any_of(listed->begin(), listed->end(),
                                               [&key](const RemovableDrive& drive) { return driveKey(drive) == key; });
                if (!still) {
                    selected_.reset();
                    folder_.clear();
                }
            }
            redraw();
        });
}

// Replaces the whole body to match the current members. Calling it from a handler of one of the
// old widgets is fine, as they are deleted only when control returns to the event loop.
void DriveTriggerDialog::redraw() {
    while (QLayoutItem* item = body_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // Save sits outside the rebuilt body, so its state has to be brought up to date here.
    save_->setEnabled(selected_.has_value());
    auto* content = new QWidget(this);
    fillBody(content);
    body_->addWidget(content);
    // The dialog grows with its rows, so no wrapped line is cut.
    content->show();
    // Layouts leave hidden widgets out, so the new body must be shown before the size is taken.
    adjustSize();
}

// Builds the body for one of three cases: drives_ empty means still listing, an error inside it
// means the listing failed, and otherwise it holds the drives, possibly none. The folder line
// comes only with a selected drive.
void DriveTriggerDialog::fillBody(QWidget* content) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (!drives_) {
        auto* line = new QHBoxLayout;
        line->addWidget(new ProgressRing(20, 2.5, content));
        line->addWidget(cardLine(QStringLiteral("Looking for attached drives…"), TextTone::Secondary, content), 1);
        column->addLayout(line);
        return;
    }
    QPushButton* again = secondaryButton(QStringLiteral("Refresh"), content);
    again->setObjectName(QStringLiteral("drive-trigger-refresh"));
    connect(again, &QPushButton::clicked, this, &DriveTriggerDialog::refresh);
    // The first star opens the optional, the second the result inside it, which tests false when
    // the listing failed.
    if (!*drives_) {
        column->addWidget(new ErrorDetailsRow(
            QStringLiteral("VLX could not list the attached drives: ") + drives_->error(), 12, std::nullopt, content));
        column->addWidget(again, 0, Qt::AlignLeft);
        return;
    }
    QLabel* heldBack = cardWarningLine(kHeldBackText, content);
    heldBack->setObjectName(QStringLiteral("drive-trigger-held-back"));
    column->addWidget(heldBack);
    column->addWidget(cardLine(
        QStringLiteral("Pick the drive. VLX knows it by its serial number and partition, whatever letter or place it "
                       "gets. A drive split into two partitions shows twice; pick the one that holds your files. The "
                       "serial stays on this computer."),
        TextTone::Secondary, content));
    for (const RemovableDrive& drive : **drives_) column->addWidget(driveRow(drive, content));
    if ((*drives_)->empty()) {
        auto* none = new QFrame(content);
        none->setObjectName(QStringLiteral("drive-trigger-none"));
        none->setFrameShape(QFrame::StyledPanel);
        auto* inside = new QVBoxLayout(none);
        inside->addWidget(cardWarningLine(
            QStringLiteral("No removable drive is attached. Attach the drive now, then press Refresh."), none));
        column->addWidget(none);
    }
    column->addWidget(again, 0, Qt::AlignLeft);
    // From here on a drive is selected. An error_ left over from a drive that has since gone is
    // not shown, and select() clears it.
    if (!selected_) return;
    auto* folderLine = new QHBoxLayout;
    QPushButton* choose = secondaryButton(QStringLiteral("Choose folder on the drive"), content);
    choose->setObjectName(QStringLiteral("drive-trigger-folder"));
    connect(choose, &QPushButton::clicked, this, &DriveTriggerDialog::chooseFolder);
    folderLine->addWidget(choose);
    // An empty folder_ stands for the whole drive.
    auto* folder = new ElidedLabel(folder_.isEmpty() ? QStringLiteral("The whole drive") : folder_, 2, content);
    folder->setObjectName(QStringLiteral("drive-trigger-folder-text"));
    folderLine->addWidget(folder, 1);
    column->addLayout(folderLine);
    if (error_) {
        QLabel* error = cardWarningLine(*error_, content);
        error->setObjectName(QStringLiteral("drive-trigger-error"));
        column->addWidget(error);
    }
}

QWidget* DriveTriggerDialog::driveRow(const RemovableDrive& drive, QWidget* parent) {
    // Fixed for the life of the row: choosing a drive rebuilds all rows, so the restyle hook below
    // can keep a copy.
    const bool chosen = selected_ && driveKey(*selected_) == driveKey(drive);
    // The drive is copied into the callback, because the list it comes from is dropped at the next
    // refresh.
    auto* row = new DriveChoiceRow([this, drive] { select(drive); }, parent);
    row->setObjectName(driveRowKey("drive-trigger-row-", drive));
    new RestyleHook(row, [row, chosen] {
        const AppPalette palette = paletteOf(row);
        row->setBorder(chosen ? palette.strongBorderColor() : palette.borderColor(), chosen ? 2 : 1);
    });
    auto* line = new QHBoxLayout(row);
    auto* mark = new QRadioButton(row);
    mark->setObjectName(driveRowKey("drive-trigger-mark-", drive));
    mark->setChecked(chosen);
    mark->setAccessibleName(driveDisplayName(drive));
    // Each button has its own row as parent, so Qt doesn't clear the others when one is clicked;
    // the redraw after select() does that. clicked, unlike toggled, isn't emitted by setChecked().
    connect(mark, &QRadioButton::clicked, this, [this, drive] { select(drive); });
    line->addWidget(mark, 0, Qt::AlignTop);
    line->addWidget(toneIconLabel(style()->standardIcon(QStyle::SP_DriveHDIcon), 20, TextTone::Secondary, row), 0,
                    Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->addWidget(cardLine(driveDisplayName(drive), TextTone::Primary, row, chosen ? 700 : 400));
    text->addWidget(cardLine(driveRowDetail(drive), TextTone::Secondary, row));
    if (isGenericDriveSerial(drive.serial)) {
        QLabel* warning = cardWarningLine(
            QStringLiteral("This drive reports a serial number that other drives of the same model may share. If you "
                           "have two of them, VLX could take one for the other."),
            row);
        warning->setObjectName(driveRowKey("drive-trigger-generic-", drive));
        text->addWidget(warning);
    }
    line->addLayout(text, 1);
    return row;
}

void DriveTriggerDialog::select(const RemovableDrive& drive) {
    // Clicking the drive that is already selected keeps its folder. Another drive starts again
    // from the whole drive, since a folder picked on one says nothing about the next.
    if (!selected_ || driveKey(*selected_) != driveKey(drive)) folder_.clear();
    selected_ = drive;
    error_.reset();
    redraw();
}

// Asks for a folder on the selected drive, starting at its root. The answer arrives through a
// callback, so the drive asked about is copied to compare with the selection at that time.
void DriveTriggerDialog::chooseFolder() {
    if (!selected_ || !services_.pickFolder) return;
    const RemovableDrive drive = *selected_;
    QPointer<DriveTriggerDialog> self(this);
    services_.pickFolder(this, QStringLiteral("Pick the folder on ") + driveDisplayName(drive), drive.root,
                         [self, drive](const QString& picked) {
                             // The answer is dropped if the dialog is gone or closed, if nothing
                             // was picked, or if another drive has been selected in the meantime.
                             if (!self || picked.isEmpty() || !self->isVisible() || !self->selected_ ||
                                 driveKey(*self->selected_) != driveKey(drive))
                                 return;
                             const auto folder = folderOnDrive(picked, drive);
                             if (const auto* refused = std::get_if<DriveFolderRefused>(&folder)) {
                                 // A refused folder leaves folder_ as it was, so an earlier valid
                                 // pick stays in force under the error line.
                                 self->error_ = refused->message;
                             } else {
                                 self->folder_ = std::get<QString>(folder);
                                 self->error_.reset();
                             }
                             self->redraw();
                         });
}

// Opens the dialog without blocking the caller. The dialog deletes itself on closing, and the
// callback runs only after Save.
void chooseTriggerDrive(QWidget* parent, DriveTriggerDialog::Services services,
                        std::function<void(const DriveTriggerChoice&)> chosen) {
    auto* dialog = new DriveTriggerDialog(std::move(services), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<QWidget> owner(parent);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, owner, chosen = std::move(chosen)] {
        // The owner may be destroyed before the answer comes, and the callback is then skipped. A
        // null parent has the same effect, so pass a real one.
        if (owner && dialog->choice()) chosen(*dialog->choice());
    });
    dialog->open();
}

}  // namespace vlx
