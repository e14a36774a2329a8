/*
 * Builds the standard answers for the roots screens by filling the question structs with lambdas
 * over Qt's folder picker and the kind and root dialogs. `authorizeRemoval` is not set here, so a
 * caller that takes these defaults must add it before a root can be removed.
 */
#include "app/catalog/ui/library_questions.h"

#include "app/catalog/ui/root_kind_dialog.h"
#include "app/catalog/ui/root_question_dialog.h"

#include <QFileDialog>
#include <QWidget>

namespace vlx {

LibraryFolderQuestions LibraryFolderQuestions::standard() {
    LibraryFolderQuestions questions;
    questions.pickFolder = [](QWidget* parent, const QString& title) -> std::optional<QString> {
        const QString path = QFileDialog::getExistingDirectory(parent, title);
        // The picker returns an empty string on cancel, which becomes "no answer" rather than an
        // empty path.
        if (path.isEmpty()) return std::nullopt;
        return path;
    };
    questions.askKind = [](QWidget* parent, const QString& path) { return askRootKind(parent, path); };
    return questions;
}

LibraryRootQuestions LibraryRootQuestions::standard() {
    LibraryRootQuestions questions;
    questions.folders = LibraryFolderQuestions::standard();
    questions.askRemoval = [](QWidget* parent, const RootQuestionText& question) -> std::optional<RemovalAnswer> {
        switch (askRootQuestion(parent, question)) {
            case RootQuestionAnswer::primary:
                return RemovalAnswer::clean;
            case RootQuestionAnswer::second:
                return RemovalAnswer::keep;
            case RootQuestionAnswer::none:
                break;
        }
        return std::nullopt;
    };
    questions.confirm = [](QWidget* parent, const RootQuestionText& question) {
        return askRootQuestion(parent, question) == RootQuestionAnswer::primary;
    };
    return questions;
}

// QPointer turns null once the widget is destroyed, so it must be tested before isVisible is
// called.
bool stillShown(const QPointer<QWidget>& view) {
    return view && view->isVisible();
}

}  // namespace vlx
