/*
 * Builds three dialogs that each gather one answer from the user and act on nothing themselves.
 * The constructors lay the widgets out in one column and wire the buttons so that a click first
 * stores the answer in a member and then closes the dialog. The code that opened it reads that
 * member once exec() has returned. Closing with Escape or the window frame runs none of the button
 * handlers, so the member keeps its starting value, which means no answer or no confirmation.
 */
#include "app/naming/ui/profiles/profile_dialogs.h"

#include "app/naming/profiles/profile_file_names.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/list_rows.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Shared by the export preview and the import box, so a document looks the same going out and
// coming in.
QFont smallMonospace() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    return font;
}

// Handing the dialog to the layout's constructor installs it as the dialog's layout. Widgets added
// to the column later become children of the dialog, which is why the constructors can create them
// without a parent.
QVBoxLayout* dialogColumn(QDialog* dialog) {
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    return column;
}

// The leading stretch takes the spare width and pushes the buttons to the right, in the order
// given. The row has no owner until addLayout puts it into the column.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons) row->addWidget(button);
    return row;
}

}  // namespace

ProfileExportDialog::ProfileExportDialog(const QString& profileName, const QString& document, QWidget* parent)
    : QDialog(parent),
      fileName_(new QLineEdit(defaultExportFileName(profileName))),
      previewToggle_(new QToolButton),
      preview_(new QPlainTextEdit(document)),
      cancel_(secondaryButton(QStringLiteral("Cancel"))),
      copy_(secondaryButton(QStringLiteral("Copy to clipboard"))),
      save_(new PrimaryButton(QStringLiteral("Save file"))) {
    setWindowTitle(QStringLiteral("Export profile"));
    setMaximumSize(600, 500);
    setMinimumWidth(480);
    auto* column = dialogColumn(this);
    column->addWidget(toneLabel(QStringLiteral("Export \"%1\" as a JSON file.").arg(profileName), 13, TextTone::Muted));

    fileName_->setObjectName(QStringLiteral("profile-export-file-name"));
    fileName_->setPlaceholderText(QStringLiteral("Filename (e.g. my-profile.json)"));
    column->addWidget(fileName_);

    previewToggle_->setObjectName(QStringLiteral("profile-export-preview-toggle"));
    previewToggle_->setText(QStringLiteral("Preview JSON"));
    previewToggle_->setCheckable(true);
    previewToggle_->setAutoRaise(true);
    previewToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    previewToggle_->setArrowType(Qt::RightArrow);
    column->addWidget(previewToggle_);

    preview_->setObjectName(QStringLiteral("profile-export-preview"));
    preview_->setReadOnly(true);
    preview_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview_->setFont(smallMonospace());
    preview_->setMaximumHeight(200);
    // Has to match the toggle's starting state, unchecked with a right arrow, because the handler
    // below runs only when that state changes.
    preview_->setVisible(false);
    column->addWidget(preview_);
    connect(previewToggle_, &QToolButton::toggled, this, [this](bool open) {
        preview_->setVisible(open);
        previewToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        // Fits the dialog to its content again, so that folding the preview away does not leave
        // its space behind. The maximum of 600 by 500 still holds.
        adjustSize();
    });

    column->addStretch(1);
    column->addLayout(buttonRow({cancel_, copy_, save_}));
    connect(cancel_, &QPushButton::clicked, this, [this] { finishWith(std::nullopt); });
    connect(copy_, &QPushButton::clicked, this, [this] { finishWith(kCopiedToClipboard); });
    // An emptied box still counts as an answer: the result then holds an empty string, which is
    // not the same as Cancel's nullopt.
    connect(save_, &QPushButton::clicked, this, [this] { finishWith(fileName_->text().trimmed()); });
}

// The answer is stored before the dialog closes, so it is ready when exec() returns. Note that
// result() in this class hides QDialog::result() and gives the optional, not the accept or reject
// code.
void ProfileExportDialog::finishWith(std::optional<QString> result) {
    result_ = std::move(result);
    if (result_)
        accept();
    else
        reject();
}

ProfileImportDialog::ProfileImportDialog(QWidget* parent)
    : QDialog(parent),
      text_(new QPlainTextEdit),
      cancel_(secondaryButton(QStringLiteral("Cancel"))),
      paste_(secondaryButton(QStringLiteral("Paste from clipboard"))),
      import_(new PrimaryButton(QStringLiteral("Import"))) {
    setWindowTitle(QStringLiteral("Import profile"));
    setMaximumSize(600, 400);
    resize(560, 360);
    auto* column = dialogColumn(this);
    column->addWidget(toneLabel(QStringLiteral("Paste a profile JSON (exported from this app or another VLX install)."),
                                13, TextTone::Muted));
    text_->setObjectName(QStringLiteral("profile-import-text"));
    text_->setFont(smallMonospace());
    text_->setPlaceholderText(QStringLiteral("{\n  \"schema\": \"vlx-rename-profile\",\n  ...\n}"));
    // The stretch factor gives the text box all the spare height; the label and the buttons keep
    // theirs.
    column->addWidget(text_, 1);
    column->addLayout(buttonRow({cancel_, paste_, import_}));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        result_.reset();
        reject();
    });
    connect(paste_, &QPushButton::clicked, this, &ProfileImportDialog::pasteFromClipboard);
    connect(import_, &QPushButton::clicked, this, [this] {
        // May be an empty string when nothing was pasted; the import flow in the controller treats
        // that like Cancel.
        result_ = text_->toPlainText().trimmed();
        accept();
    });
}

void ProfileImportDialog::pasteFromClipboard() {
    const QString pasted = QApplication::clipboard()->text();
    // setPlainText also clears the undo history, so replaced text cannot be brought back with
    // undo.
    if (!pasted.isEmpty()) text_->setPlainText(pasted);
}

ProfileDeleteDialog::ProfileDeleteDialog(const QString& profileName, ProfileDeletePlace place, QWidget* parent)
    : QDialog(parent) {
    const bool picker = place == ProfileDeletePlace::picker;
    keep_ = secondaryButton(picker ? QStringLiteral("Cancel") : QStringLiteral("Keep"));
    // One handler serves both kinds of button: DangerButton receives it in its constructor,
    // PrimaryButton through clicked. The flag is set first because accept() ends the dialog.
    const auto confirm = [this] {
        confirmed_ = true;
        accept();
    };
    if (picker) {
        delete_ = new DangerButton(QStringLiteral("Delete"), confirm);
    } else {
        delete_ = new PrimaryButton(QStringLiteral("Delete"));
        connect(delete_, &QPushButton::clicked, this, confirm);
    }
    setWindowTitle(QStringLiteral("Delete profile?"));
    auto* column = dialogColumn(this);
    column->addWidget(toneLabel(QStringLiteral("Delete profile?"), 16, TextTone::Primary, 600));
    const QString question =
        picker ? QStringLiteral("Delete \"%1\"? Any pipeline step that references this profile will fail at run "
                                "time. This cannot be undone.")
               : QStringLiteral("Delete \"%1\"? This removes the profile from the database. Files renamed with it "
                                "stay renamed; only the rule definitions are removed.");
    QLabel* text = toneLabel(question.arg(profileName), 13, TextTone::Secondary);
    text->setMaximumWidth(480);
    column->addWidget(text);
    column->addLayout(buttonRow({keep_, delete_}));
    connect(keep_, &QPushButton::clicked, this, &QDialog::reject);
    // A key pressed by habit must not delete anything.
    keep_->setDefault(true);
    // Enter goes to the default button and Space to the focused one, so both point at keep_.
    keep_->setFocus();
}

}  // namespace vlx
