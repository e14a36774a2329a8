#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vlx {

class PaintedPanel;

// The tone of a framed message on the page: a warning, a confirmation or a
// piece of information, each with its icon and colours.
enum class MessageBoxTone { Warning, Confirmation, Information };

// A framed message: the tone's icon beside the text. The tone can change
// later (`setMessageBoxTone`); the text label is the box's only QLabel with
// the object name "<name>-text".
PaintedPanel* messageBox(const QString& objectName, MessageBoxTone tone, const QString& text);
void setMessageBoxTone(PaintedPanel* box, MessageBoxTone tone);
QLabel* messageBoxText(PaintedPanel* box);

// A section heading of the page and the muted line under it.
QLabel* sectionHeading(const QString& text);
QLabel* sectionLine(const QString& text);

// The Security page's info bars over the context's window, each with a
// "Dismiss" button: a success bar titled "Success" with a message, and a
// bar of a given severity with a title and an optional text.
void showSuccessNotice(QWidget* context, const QString& message);
void showWarningNotice(QWidget* context, const QString& title);
void showErrorNotice(QWidget* context, const QString& title, const QString& text = {});

}  // namespace vlx
