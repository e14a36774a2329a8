/*
 * Shows one list of library changes under a header that opens and closes it. The constructor makes
 * the header and an empty, hidden container; the header's callback then shows or hides that
 * container and has it filled on the first opening. The changes are kept in the section for that
 * later moment.
 */
#include "app/yard/ui/library_diff/library_diff_section.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/status_rows.h"

#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kRowIndent = 24;
constexpr int kRowLines = 4;

}  // namespace

LibraryDiffSection::LibraryDiffSection(const QString& title, std::vector<LibraryDiffEntry> changes, QWidget* parent)
    : QWidget(parent), changes_(std::move(changes)) {
    setObjectName(QStringLiteral("libraryDiffSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // With no changes rows_ stays null. That is harmless to showRows(), since without a header
    // nothing calls it.
    if (changes_.empty()) {
        hide();
        return;
    }
    auto* header = new ChangeGroupHeader(title, static_cast<int>(changes_.size()), false,
                                         [this](bool expanded) { showRows(expanded); }, this);
    header->setObjectName(QStringLiteral("libraryDiffSectionHeader"));
    layout->addWidget(header);
    rows_ = new QWidget(this);
    rows_->setObjectName(QStringLiteral("libraryDiffSectionRows"));
    rows_->hide();
    layout->addWidget(rows_);
}

// The layout on rows_ doubles as the mark that the rows exist, so buildRows() has to install one.
// Closing and reopening then only changes visibility.
void LibraryDiffSection::showRows(bool expanded) {
    // Rows are made the first time the section opens: a closed section of a
    // large diff costs one header.
    if (expanded && !rows_->layout()) buildRows();
    rows_->setVisible(expanded);
}

void LibraryDiffSection::buildRows() {
    auto* layout = new QVBoxLayout(rows_);
    layout->setContentsMargins(kRowIndent, 0, 0, 0);
    layout->setSpacing(2);
    // With 27 changes, 20 rows are made and the closing line reads "+ 7 more"; with 20 or fewer
    // that line is left out.
    const int shown = std::min<int>(kShownChanges, static_cast<int>(changes_.size()));
    for (int i = 0; i < shown; ++i) {
        auto* row = new ElidedLabel(libraryDiffChangeText(changes_[static_cast<size_t>(i)]), kRowLines, rows_);
        row->setObjectName(QStringLiteral("libraryDiffChangeRow"));
        row->setFont(fontOfSize(12));
        layout->addWidget(row);
    }
    if (const int others = static_cast<int>(changes_.size()) - shown; others > 0) {
        auto* more = toneLabel(QStringLiteral("+ ") + QString::number(others) + QStringLiteral(" more"), 12,
                               TextTone::Muted, 400, rows_);
        more->setObjectName(QStringLiteral("libraryDiffMoreLine"));
        layout->addWidget(more);
    }
}

}  // namespace vlx
