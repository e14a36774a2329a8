#pragma once

#include "app/ui_kit/selectable_text.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace vlx::test {

// A window of its own holding a selectable label whose first word the user
// has just double-clicked, so that some area of the screen holds a selection.
// Empty when the window did not show.
inline std::unique_ptr<QWidget> selectFirstWordOnScreen(const QString& text) {
    auto window = std::make_unique<QWidget>();
    auto* label = new QLabel(text);
    (new QVBoxLayout(window.get()))->addWidget(new SelectableTextArea(label));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 5000)) return {};
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier,
                       QPoint(label->contentsRect().left() + 3, label->contentsRect().center().y()));
    // The registry notes the new selection once the label has made it.
    QCoreApplication::processEvents();
    if (!label->hasSelectedText()) return {};
    return window;
}

}  // namespace vlx::test
