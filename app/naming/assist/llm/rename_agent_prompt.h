#pragma once

#include <QString>

namespace vlx {

// The system message of every rule request: the safety rules (ending with a
// line feed), a blank line, then the rename-assistant instructions that name
// the rule types, placeholders, scopes and the JSON answer format.
QString renameAgentSystemPrompt();

}  // namespace vlx
