#pragma once

class QWidget;

namespace vlx {

struct DuplicateDeleteResult;

// Tells how a duplicate delete request ended: a refusal as a text notice, any
// other result as a notice of its lines, kept and unrecorded copies and
// error, closable, shown longer when it has details.
void showDuplicateDeleteResult(QWidget* page, const DuplicateDeleteResult& result);

}  // namespace vlx
