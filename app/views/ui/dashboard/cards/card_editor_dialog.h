#pragma once

#include "app/views/dashboard/cards/card_draft.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

// "Add card": the user picks a custom card type, what the card shows from
// that type's catalogue, an optional title and, for a top list, the number of
// rows. It creates cards only; the page that receives the card is the
// caller's.
class CardEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CardEditorDialog(QWidget* parent = nullptr);

    // The card "Add" made; none before "Add" and after "Cancel".
    const std::optional<DashboardCard>& addedCard() const { return added_; }

    QPushButton* typeButton(const QString& typeId) const;
    // The row of a catalogue entry of the selected type; null for another id.
    QWidget* entryRow(const QString& entryId) const;
    QLineEdit* titleBox() const { return titleBox_; }
    QLineEdit* rowsBox() const { return rowsBox_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void chooseType(const QString& typeId);
    void chooseEntry(const QString& entryId);
    void showDraft();
    void styleTypeButtons();
    void addCard();

    CardDraft draft_;
    std::optional<DashboardCard> added_;
    std::vector<std::pair<QString, QPushButton*>> typeButtons_;
    std::vector<std::pair<QString, QWidget*>> entryRows_;
    QLabel* typeDescription_;
    QWidget* entryList_;
    QVBoxLayout* entryColumn_;
    QLineEdit* titleBox_;
    QWidget* rowsField_;
    QLineEdit* rowsBox_;
    QPushButton* cancel_;
    QPushButton* add_;
};

// Opens "Add card" and waits for it to close: the new card after "Add",
// nothing after "Cancel".
std::optional<DashboardCard> runCardEditor(QWidget* parent);

}  // namespace vlx
