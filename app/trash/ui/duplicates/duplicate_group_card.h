#pragma once

#include "app/trash/duplicates/duplicate_group_rows.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class AppPalette;

// The colour of a group kind in tiles, badges and cards, in the shade of the
// current theme.
QColor duplicateKindColour(DuplicateGroupType type, const AppPalette& palette);

// What a card asks its page to do; any may be unset.
struct DuplicateCardCalls {
    std::function<void(const QString& groupKey, bool selected)> setSelected = {};
    std::function<void(bool expanded)> expandedChanged = {};
    std::function<void(const DuplicateGroupMember& copy, const DuplicateGroupRow& row)> deleteCopy = {};
    std::function<void(const DuplicateGroup& group)> markIntentional = {};
    // Hands the path to the Switching Yard and then the number of items
    // added, or the error.
    std::function<void(const QString& path, std::function<void(std::optional<int> added, const QString& error)>)>
        sendToYard = {};
    // Whether the file manager was asked to show the file.
    std::function<bool(const QString& path)> revealInFolder = {};
    // Opens the side-by-side comparison of two copies, A first.
    std::function<void(const DuplicateGroupMember& a, const DuplicateGroupMember& b)> compare = {};
};

// One duplicate group as an expandable card: the header tells the kind, the
// space wasted and whether a recommendation exists and holds the group's
// bulk-selection box; the body, built when first opened, explains the group,
// offers comparing and marking as intentional and lists every copy with its
// actions. While the group has a busy text its delete and marking controls
// are locked.
class DuplicateGroupCard : public QWidget {
    Q_OBJECT
public:
    DuplicateGroupCard(DuplicateGroupRow row, std::optional<QString> busyText, bool selected, bool expanded,
                       DuplicateCardCalls calls, QWidget* parent = nullptr);

    const DuplicateGroupRow& row() const { return row_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // Opens the comparison, or first the pick-two dialog for three or more
    // copies.
    void compareCopies();

private:
    QWidget* header();
    QWidget* body();
    QWidget* copyRow(const DuplicateGroupMember& copy);
    void sendToYard(const DuplicateGroupMember& copy);
    void revealInFolder(const QString& path);
    bool busy() const { return busyText_.has_value(); }
    void restyle();

    DuplicateGroupRow row_;
    std::optional<QString> busyText_;
    bool selected_ = false;
    bool expanded_ = false;
    DuplicateCardCalls calls_;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    QToolButton* expander_ = nullptr;
};

}  // namespace vlx
