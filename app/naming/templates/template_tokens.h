#pragma once

#include "app/naming/templates/template_expander.h"

#include <QString>

#include <optional>

namespace vlx {

// Whether a text built by an expansion has passed kMaxTemplateCodePoints.
bool passesTemplateCap(const QString& text);

// The value of one placeholder (the text between its braces), or none when
// no token form takes it and it stays as written. `overCap` is set, and none
// given, when the value would pass kMaxTemplateCodePoints.
std::optional<QString> evaluateKnownToken(const QString& token, const TemplateInputs& inputs, bool& overCap);

}  // namespace vlx
