/*
 * Check boxes and, for a large cascade, a typed confirmation feed one choice object, which decides
 * the button's text and whether renaming is allowed. A change is written to that object first, and
 * refresh() then reads it back. The dialog is shown without modality: a filter on the whole
 * application swallows input meant for other windows and reports presses there to the dialog. The
 * chooser wraps this in a future that is finished when the dialog closes, or at once if its widget
 * is gone.
 */
#include "app/yard/ui/relations/derived_files_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vlx {

namespace {

// Together with the minimum below, the width can vary between 480 and 560.
constexpr int kDerivedFilesMaxWidth = 560;
constexpr int kDerivedFilesMaxHeight = 480;
constexpr int kMinWidth = 480;

// While the dialog is open, input for the program's other windows is kept
// from them, and a press there counts as a press outside the dialog.
class OutsideInputGuard : public QObject {
public:
    // A filter on qApp sees the events of widgets before they do. As a child of the dialog it is
    // removed and destroyed with it.
    explicit OutsideInputGuard(DerivedFilesDialog* dialog) : QObject(dialog), dialog_(dialog) {
        qApp->installEventFilter(this);
    }
    ~OutsideInputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The check for visibility lets input through before the dialog is shown and between its
        // closing and its deletion.
        if (!isUserInput(event->type()) || !dialog_->isVisible()) return false;
        // Events for objects that are not widgets, such as a QWindow, pass; Qt then sends the
        // input on to a widget, where it is judged.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || belongsToDialog(widget)) return false;
        // Release and double click are swallowed without a report, so one click counts once.
        if (event->type() == QEvent::MouseButtonPress) dialog_->pressedOutside();
        return true;
    }

private:
    static bool isUserInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
                return true;
            // Paint, move and resize events go through, so the other windows keep drawing.
            default:
                return false;
        }
    }
    // The dialog, its children and the pop-ups they open (a text box's menu).
    bool belongsToDialog(const QWidget* widget) const {
        // parentWidget() also crosses window borders, so the walk gets from a pop-up menu through
        // the text box that owns it to the dialog.
        for (const QWidget* each = widget; each != nullptr; each = each->parentWidget()) {
            if (each == dialog_) return true;
        }
        return false;
    }

    DerivedFilesDialog* dialog_;
};

}  // namespace

DerivedFilesDialog::DerivedFilesDialog(std::vector<CascadeCandidate> candidates, const QString& stem, bool large,
                                       QWidget* parent)
    : QDialog(parent), choice_(std::move(candidates), stem, large) {
    setObjectName(QStringLiteral("derived-files-dialog"));
    setWindowTitle(QStringLiteral("Rename related files?"));
    setMinimumWidth(kMinWidth);
    setMaximumSize(kDerivedFilesMaxWidth, kDerivedFilesMaxHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    QLabel* intro = toneLabel(choice_.introText(), 13, TextTone::Secondary);
    intro->setObjectName(QStringLiteral("derived-files-intro"));
    column->addWidget(intro);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setSpacing(8);
    for (std::size_t index = 0; index < choice_.candidates().size(); ++index) {
        if (index > 0) rows->addWidget(divider());
        rows->addWidget(rowOf(choice_.candidates()[index]));
    }
    rows->addStretch(1);
    column->addWidget(new ScrollPane(list), 1);
    if (choice_.large()) column->addWidget(largeCascadeBox());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("derived-files-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    rename_ = new PrimaryButton(QString(), this);
    rename_->setObjectName(QStringLiteral("derived-files-rename"));
    connect(rename_, &QPushButton::clicked, this, [this] {
        if (choice_.canRename()) accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(rename_);
    column->addLayout(buttons);
    new OutsideInputGuard(this);
    refresh();
}

DerivedFilesDialog::~DerivedFilesDialog() = default;

QWidget* DerivedFilesDialog::rowOf(const CascadeCandidate& candidate) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("derived-file-%1").arg(candidate.relationId));
    box->setAccessibleName(candidate.plan.newName);
    // Ticked before the signal is connected: a handler run here would call refresh() while rename_
    // is still null, since the rows are built before the button.
    box->setChecked(true);
    const qint64 id = candidate.relationId;
    connect(box, &QCheckBox::toggled, this, [this, id](bool ticked) {
        choice_.setChosen(id, ticked);
        refresh();
    });
    line->addWidget(box, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel* name = toneLabel(candidate.plan.newName, 13, TextTone::Primary, 500);
    name->setObjectName(QStringLiteral("derived-file-name"));
    text->addWidget(name);
    auto* path = new ElidedLabel(candidate.plan.path, 1, row);
    path->setToolTip(candidate.plan.path);
    QFont small = path->font();
    small.setPixelSize(11);
    path->setFont(small);
    text->addWidget(path);
    QLabel* kind = toneLabel(derivedFileKindLine(candidate.plan), 11, TextTone::Muted);
    kind->setObjectName(QStringLiteral("derived-file-kind"));
    text->addWidget(kind);
    line->addLayout(text, 1);
    return row;
}

QWidget* DerivedFilesDialog::largeCascadeBox() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("derived-files-large"));
    const AppPalette colours = paletteOf(this);
    // The object name in the selector matters: QLabel derives from QFrame, so a plain QFrame rule
    // would also give the labels a background and round corners.
    box->setStyleSheet(QStringLiteral("QFrame#derived-files-large { background: %1; border-radius: 6px; } "
                                      "QFrame#derived-files-large QLabel { color: %2; }")
                           .arg(colours.warningBackgroundColor().name(), colours.warningTextColor().name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    QLabel* title = toneLabel(choice_.largeCascadeText(), 13, TextTone::Primary, 700);
    title->setObjectName(QStringLiteral("derived-files-large-title"));
    column->addWidget(title);
    column->addWidget(toneLabel(choice_.confirmationPrompt(), 12, TextTone::Primary));
    auto* typed = new QLineEdit(box);
    typed->setObjectName(QStringLiteral("derived-files-confirm"));
    // Runs at each edit, so the button follows the typed text without a separate confirm step.
    connect(typed, &QLineEdit::textChanged, this, [this](const QString& text) {
        choice_.setConfirmation(text);
        refresh();
    });
    column->addWidget(typed);
    return box;
}

void DerivedFilesDialog::refresh() {
    rename_->setText(choice_.renameButtonText());
    rename_->setEnabled(choice_.canRename());
}

void DerivedFilesDialog::pressedOutside() {
    // A large cascade is not dismissed by a stray press, which would also lose the typed text.
    if (!choice_.large()) {
        reject();
        return;
    }
    // The press may have brought the other window forward; the question stays on top.
    raise();
    activateWindow();
}

CascadeChooser chooseDerivedFiles(QWidget* context) {
    return [guard = QPointer<QWidget>(context)](const std::vector<CascadeCandidate>& candidates, const QString& stem,
                                                bool large) {
        // The handler below shares the promise, which keeps it alive after this function has
        // returned its future.
        auto promise = std::make_shared<QPromise<std::optional<QSet<qint64>>>>();
        promise->start();
        QFuture<std::optional<QSet<qint64>>> answer = promise->future();
        // The widget may have been deleted between making the chooser and calling it; the caller
        // then gets a finished future instead of one that stays pending.
        if (guard.isNull()) {
            promise->addResult(std::nullopt);
            promise->finish();
            return answer;
        }
        auto* dialog = new DerivedFilesDialog(candidates, stem, large, guard->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise](int result) {
            if (result == QDialog::Accepted) {
                promise->addResult(std::optional<QSet<qint64>>(dialog->choice().chosen()));
            } else {
                promise->addResult(std::nullopt);
            }
            promise->finish();
        });
        // show() leaves the dialog non-modal; with a modal one Qt would hold back presses on the
        // blocked windows, and pressedOutside() would not be reached.
        dialog->show();
        dialog->activateWindow();
        return answer;
    };
}

}  // namespace vlx
