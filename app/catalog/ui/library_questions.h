#pragma once

#include "app/catalog/roots/root_screen_texts.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

// How screens ask for a media folder: the folder picker (with its title) and
// the question of what the folder holds. Tests hand in their own answers.
struct LibraryFolderQuestions {
    std::function<std::optional<QString>(QWidget* parent, const QString& title)> pickFolder;
    std::function<std::optional<RootKind>(QWidget* parent, const QString& path)> askKind;
    // The standard folder picker and the "What is in ...?" dialog.
    static LibraryFolderQuestions standard();
};

// The answer to a removal question; no answer is a cancel.
enum class RemovalAnswer { keep, clean };

// Everything the roots screens ask the user.
struct LibraryRootQuestions {
    LibraryFolderQuestions folders;
    // Keep (the second answer) or clean (the primary one); nothing for "Cancel".
    std::function<std::optional<RemovalAnswer>(QWidget* parent, const RootQuestionText& question)> askRemoval;
    // True only for the primary answer.
    std::function<bool(QWidget* parent, const RootQuestionText& question)> confirm;
    // The app lock's PIN or password before a root is removed: true when the
    // removal may go on. It lives above this area, so the shell fills it in;
    // left empty, no root is removed.
    std::function<bool(QWidget* parent)> authorizeRemoval;
    // The standard picker and dialogs.
    static LibraryRootQuestions standard();
};

// Whether the screen that asked is still there and shown, so that the answer
// is worth acting on: a question waits in its own event loop, during which
// the screen can close or be left.
bool stillShown(const QPointer<QWidget>& view);

}  // namespace vlx
