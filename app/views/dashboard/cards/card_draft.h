#pragma once

#include "app/views/dashboard/pages/dashboard_page.h"

#include <QString>

namespace vlx {

// The card the "Add card" dialog is composing: its type, the catalogue entry
// it will show, and the title and row count as typed. It starts as a
// "Total files" stat card with no title and "5" rows.
class CardDraft {
public:
    CardDraft();

    const QString& type() const { return type_; }
    const QString& entry() const { return entry_; }
    const QString& titleText() const { return titleText_; }
    const QString& rowsText() const { return rowsText_; }

    // Switches the type and selects the first entry of its catalogue; the
    // typed title and rows stay as they are.
    void chooseType(const QString& type);
    void chooseEntry(const QString& entryId) { entry_ = entryId; }
    void setTitleText(const QString& text) { titleText_ = text; }
    void setRowsText(const QString& text) { rowsText_ = text; }

    // The new card: id "<type>_<microseconds>", config "title" (trimmed),
    // then "statKind" or "source", then for a top list "n".
    DashboardCard toCard(qint64 microsecondsSinceEpoch) const;

private:
    QString type_;
    QString entry_;
    QString titleText_;
    QString rowsText_;
};

// The row count typed for a top list: a whole number held to 1..20, 5 when
// the text is not one.
int typedRowCount(const QString& text);

}  // namespace vlx
