#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace vlx {

// The section label of the generation dialogs: secondary colour, 12 points, weight 600.
QLabel* generationCaptionLabel(const QString& text, QWidget* parent);

// "Audio language": "Auto-detect" first, then the generation languages, with
// the note beside it. An absent value shows as "Auto-detect"; picking it
// reports absent.
void addLanguagePicker(QVBoxLayout* layout, const std::optional<QString>& value,
                       std::function<void(std::optional<QString>)> onChanged);

// "Output": the "Translate to English" box with the hint of its state under it.
void addTranslatePicker(QVBoxLayout* layout, bool value, std::function<void(bool)> onChanged);

}  // namespace vlx
