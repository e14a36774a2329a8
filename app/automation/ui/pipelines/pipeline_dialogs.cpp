/*
 * Puts up the dialogs of the Pipelines panel and hands each answer to a callback. The two editors
 * share newDialog, errorLine and addButtons: a click on Save reads the fields, then either shows
 * the problem in the error line and stays open, or closes the dialog and passes the values on. The
 * two yes/no questions go through askWithTwoButtons to the shared confirm question instead. Each
 * function returns while its dialog is still open, so the click handlers keep copies of what they
 * need.
 */
#include "app/automation/ui/pipelines/pipeline_dialogs.h"

#include "app/automation/pipeline_screens/step_summaries.h"
#include "app/automation/pipeline_screens/template_list_rules.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Starts hidden, so the line takes no room in the column until showError gives it a text.
QLabel* errorLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("dialog-error"));
    label->setWordWrap(true);
    // The colour is looked up inside the hook, not once here, so a restyle of the label picks up
    // the danger colour of the palette then in force.
    new RestyleHook(label, [label] { setTextColour(label, paletteOf(label).dangerTextColor()); });
    label->hide();
    return label;
}

// An empty text hides the line, so one call can both show and clear a problem.
void showError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// Cancel and the given accepting button; the accepting one does not close
// the dialog by itself.
QPushButton* addButtons(QDialog* dialog, QVBoxLayout* column, const QString& accept) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("dialog-cancel"));
    // A button with ActionRole makes the button box emit neither accepted nor rejected. The caller
    // must therefore connect clicked, check the input and call accept() itself.
    QPushButton* save = buttons->addButton(accept, QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("dialog-save"));
    // Enter in a single-line field presses this button. In a multi-line box Enter still starts a
    // new line.
    save->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    column->addWidget(buttons);
    return save;
}

// The dialog comes back unshown: the caller fills it and calls open(). It deletes itself once
// closed, so nobody may keep the pointer past that, and field values have to be copied out before
// accept().
QDialog* newDialog(QWidget* parent, const QString& name, const QString& title, int width) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumWidth(width);
    return dialog;
}

// The box name is the only object name that differs between questions. The two buttons are named
// the same in each, so a lookup has to start from the box.
void askWithTwoButtons(QWidget* parent, const QString& name, const QString& title, const QString& text,
                       const QString& accept, bool destructive, std::function<void(bool)> answer) {
    ConfirmQuestion question;
    question.title = title;
    question.text = text;
    question.accept = accept;
    question.destructive = destructive;
    question.boxName = name;
    question.cancelName = QStringLiteral("question-cancel");
    question.acceptName = QStringLiteral("question-confirm");
    openConfirmAnswer(parent, question, std::move(answer));
}

}  // namespace

// `pipeline` is only read while the fields are filled and is not captured, so it need not outlive
// this call. The description is passed on as typed, without a check.
void askTemplateName(QWidget* parent, const PipelineTemplate& pipeline,
                     std::function<void(const QString&, const QString&)> saved) {
    QDialog* dialog = newDialog(parent, QStringLiteral("pipeline-rename-dialog"),
                                QStringLiteral("Rename ") + templateNoun(pipeline), 400);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(QStringLiteral("Name"), dialog));
    auto* name = new QLineEdit(pipeline.name, dialog);
    name->setObjectName(QStringLiteral("pipeline-rename-name"));
    name->setPlaceholderText(QStringLiteral("My pipeline"));
    column->addWidget(name);
    column->addWidget(new QLabel(QStringLiteral("Description (optional)"), dialog));
    auto* description = new QPlainTextEdit(pipeline.description, dialog);
    description->setObjectName(QStringLiteral("pipeline-rename-description"));
    description->setPlaceholderText(QStringLiteral("What this pipeline does"));
    // Room for three lines of text plus 12 pixels: with a line spacing of 16 that is 16 * 3 + 12 =
    // 60. Longer text scrolls.
    description->setFixedHeight(description->fontMetrics().lineSpacing() * 3 + 12);
    description->setTabChangesFocus(true);
    column->addWidget(description);
    QLabel* error = errorLine(dialog);
    column->addWidget(error);
    QPushButton* save = addButtons(dialog, column, QStringLiteral("Save"));
    // Watches the parent through the closing of the dialog. A null parent looks the same as one
    // that is gone, so `saved` is only heard with a real parent.
    QPointer<QWidget> owner(parent);
    QObject::connect(save, &QPushButton::clicked, dialog, [=, saved = std::move(saved)] {
        // A refused name leaves the dialog open with the typed text in place, and `saved` is not
        // called.
        if (const Result<void> checked = checkTemplateName(name->text()); !checked) {
            showError(error, checked.error());
            return;
        }
        const QString typedName = name->text();
        const QString typedDescription = description->toPlainText();
        dialog->accept();
        if (owner) saved(typedName, typedDescription);
    });
    dialog->open();
}

// Only a yes is passed on. Cancelling ends without a call, unlike askOriginalsDisposal, whose
// caller hears both answers.
void askDeleteTemplate(QWidget* parent, const PipelineTemplate& pipeline, std::function<void()> confirmed) {
    askWithTwoButtons(parent, QStringLiteral("pipeline-delete-question"), QStringLiteral("Delete ") + templateNoun(pipeline),
                      deleteTemplateQuestion(pipeline), QStringLiteral("Delete"), true,
                      [confirmed = std::move(confirmed)](bool yes) {
                          if (yes) confirmed();
                      });
}

void editSettingsAsJson(QWidget* parent, const PipelineStep& step, std::function<void(const Json&)> saved) {
    QDialog* dialog = newDialog(parent, QStringLiteral("step-settings-json-dialog"),
                                QStringLiteral("Settings — ") + stepKindTitle(step.kind), 480);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(toneLabel(QStringLiteral("Free-form JSON object. Adapter validates per-kind at run time."), 11,
                                TextTone::Secondary, 400, dialog));
    // The current settings are written out with an indent of two, so nested values can be read and
    // edited line by line.
    auto* box = new QPlainTextEdit(QString::fromStdString(step.settings.dump(2)), dialog);
    box->setObjectName(QStringLiteral("step-settings-json"));
    box->setPlaceholderText(QStringLiteral("{}"));
    box->setTabChangesFocus(true);
    box->setMinimumHeight(box->fontMetrics().lineSpacing() * 10);
    column->addWidget(box);
    QLabel* error = errorLine(dialog);
    column->addWidget(error);
    QPushButton* save = addButtons(dialog, column, QStringLiteral("Save"));
    QPointer<QWidget> owner(parent);
    QObject::connect(save, &QPushButton::clicked, dialog, [=, saved = std::move(saved)] {
        const SettingsTextReading reading = readSettingsText(box->toPlainText());
        // Text that does not read as settings keeps the editor open with the reader's message, so
        // nothing typed is lost.
        if (!reading.settings) {
            showError(error, reading.error);
            return;
        }
        const Json settings = *reading.settings;
        dialog->accept();
        if (owner) saved(settings);
    });
    dialog->open();
}

// The trash setting picks the wording and the weight of the question. With the trash on and 30
// days kept, the text says "keeps it for 30 days" and the button is not marked destructive; with
// it off, the deletion is final and the button is.
void askOriginalsDisposal(QWidget* parent, const TrashFacts& trash, std::function<void(bool)> answer) {
    if (trash.enabled) {
        askWithTwoButtons(parent, QStringLiteral("originals-disposal-question"),
                          QStringLiteral("Send originals to the trash?"),
                          QStringLiteral("After each transcode this pipeline runs, the original file goes to the VLX "
                                         "trash instead of an _originals folder. The trash keeps it for %1 days. To "
                                         "get one back, open Cleanup → Trash, or undo its row in Track Record.")
                              .arg(trash.retentionDays),
                          QStringLiteral("Send to the trash"), false, std::move(answer));
        // `answer` has been moved into the first question by now, so falling through would open a
        // second question with an empty callback.
        return;
    }
    askWithTwoButtons(parent, QStringLiteral("originals-disposal-question"), QStringLiteral("Delete originals for good?"),
                      QStringLiteral("After each transcode this pipeline runs, the original file is deleted for good. "
                                     "The trash is turned off in Settings → Storage & Backups, so there is no way to "
                                     "get it back. To keep originals instead, choose \"Is kept in an _originals "
                                     "folder\" in the transcode step."),
                      QStringLiteral("Delete originals"), true, std::move(answer));
}

}  // namespace vlx
