#pragma once

#include "app/yard/views/related_files.h"
#include "app/yard/views/related_sibling_groups.h"

#include <QDialog>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QThreadPool;

namespace vlx {

class ElidedLabel;

// One group of the related-files dialog: its header with the number of files
// and a "Select all"/"Deselect all" button, and a check box per file. The
// selection belongs to the dialog; every change runs `onChanged`.
class RelatedFilesGroupSelector : public QWidget {
    Q_OBJECT
public:
    RelatedFilesGroupSelector(const RelatedFilesGroup& group, QSet<qint64>& selected, std::function<void()> onChanged,
                              QWidget* parent = nullptr);

    // Shows the selection as it is now.
    void refresh();

private:
    const RelatedFilesGroup& group_;
    QSet<qint64>& selected_;
    std::function<void()> onChanged_;
    ElidedLabel* header_;
    QPushButton* toggle_;
    std::vector<QCheckBox*> boxes_;
};

// "Apply to related files?": the other TV files of the folder grouped by show,
// the first group ticked, and "Apply to selected" or "Only this file".
class RelatedFilesDialog : public QDialog {
    Q_OBJECT
public:
    RelatedFilesDialog(std::vector<RelatedFilesGroup> groups, const QString& matchedName, QWidget* parent = nullptr);

    // The ids ticked, in the groups' order.
    QList<qint64> selectedIds() const;

private:
    // "Apply to selected (N)", off while nothing is ticked.
    void refreshApply();

    std::vector<RelatedFilesGroup> groups_;
    QSet<qint64> selected_;
    std::vector<RelatedFilesGroupSelector*> selectors_;
    QPushButton* apply_;
};

// Opens the dialog over `context` and answers once it closes: the selected
// ids after "Apply to selected", nothing after "Only this file" or a close.
// Returns the dialog, which deletes itself when closed.
RelatedFilesDialog* showRelatedFilesDialog(QWidget* context, std::vector<RelatedFilesGroup> groups,
                                           const QString& matchedName,
                                           std::function<void(std::optional<QList<qint64>>)> answer);

// Before a match is applied to one item: groups the other files of its
// folder on `pool` (`grouping` blocks, see relatedSiblingGroups) and, when
// there are any, asks over `context` which of them the match applies to as
// well. `answer` gets the chosen ids, or nothing when there is nothing to
// offer or the user keeps the match to the one file. Nothing is delivered
// once `context` is gone.
void pickRelatedFiles(QWidget* context, QThreadPool* pool, std::function<RelatedSiblingGrouping()> grouping,
                      const QString& matchedName, std::function<void(std::optional<QList<qint64>>)> answer);

}  // namespace vlx
