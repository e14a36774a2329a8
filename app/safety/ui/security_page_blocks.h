#pragma once

#include "app/ui_kit/notices.h"

#include <QString>

class QLabel;
class QWidget;

namespace vlx {

class PaintedPanel;

// A framed message: the severity's icon and colours (those of the kit's
// notices) with the text. The severity can change later
// (`setMessageBoxTone`); the text label is the box's only QLabel with the
// object name "<name>-text".
PaintedPanel* messageBox(const QString& objectName, NoticeSeverity tone, const QString& text);
void setMessageBoxTone(PaintedPanel* box, NoticeSeverity tone);
QLabel* messageBoxText(PaintedPanel* box);

// A section heading of the page and the muted line under it.
QLabel* sectionHeading(const QString& text);
QLabel* sectionLine(const QString& text);

// The Security page's info bars over the context's window, each with a
// "Dismiss" button: a success bar titled "Success" with a message, and a
// bar of a given severity with a title and an optional text.
void showSuccessNotice(QWidget* context, const QString& message);
// A success bar with the changed rule as its heading, while `context` is shown.
void showRuleChangedNotice(QWidget* context, const QString& title);
void showWarningNotice(QWidget* context, const QString& title);
void showErrorNotice(QWidget* context, const QString& title, const QString& text = {});

}  // namespace vlx
