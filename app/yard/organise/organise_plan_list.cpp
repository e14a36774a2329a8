/*
 * Turns the rows of a plan into the texts a list shows, and picks which of them a filter leaves to
 * draw. The pick goes group by group and builds a row's texts only while a search is on, so that
 * the search reads folders in the form the user sees. What comes out is indexes into the plan, so
 * they hold only for the plan they were made from. The counts gathered on the way feed the summary
 * line.
 */
#include "app/yard/organise/organise_plan_list.h"

#include "app/core/count_text.h"
#include "app/file_changes/path_parts.h"

#include <QRegularExpression>

namespace vlx {

namespace {

// Moving and refused rows are shown whatever the filter says; only the other two groups can be
// hidden.
bool groupShown(OrganiseRowGroup group, const OrganiseListFilter& filter) {
    switch (group) {
        case OrganiseRowGroup::Ignored:
            return filter.showIgnored;
        case OrganiseRowGroup::Placed:
            return filter.showPlaced;
        case OrganiseRowGroup::Moving:
        case OrganiseRowGroup::Refused:
            return true;
    }
    return true;
}

}  // namespace

OrganiseRowTexts organiseRowTexts(const OrganisePlanRow& row, const OrganiseFolderText& folderText) {
    OrganiseRowTexts texts;
    texts.fileName = organiseDisplayFileName(row.item);
    texts.fileTooltip = row.item.path;
    texts.from = folderText(folderOf(row.item.path));
    // A row without a target keeps an empty folder here, and the tooltip below then leaves out its
    // second line.
    if (!row.targetPath.isEmpty()) texts.toFolder = folderText(folderOf(row.targetPath));
    switch (row.reason) {
        case OrganiseReason::Ok:
            texts.to = texts.toFolder;
            texts.toTooltip = row.targetPath;
            return texts;
        case OrganiseReason::AlreadyThere:
            texts.to = QStringLiteral("already in place");
            break;
        default:
            texts.to = organiseReasonText(row);
            break;
    }
    texts.toTooltip = organiseReasonText(row);
    if (!texts.toFolder.isEmpty()) texts.toTooltip += u'\n' + texts.toFolder;
    return texts;
}

OrganiseVisibleRows visibleOrganiseRows(const OrganisePlan& plan, const OrganiseListFilter& filter,
                                        const OrganiseFolderText& folderText) {
    // Skipping empty parts makes a search of blanks no search at all, while "Dark  2017" becomes
    // "dark" and "2017".
    QStringList terms = filter.search.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    OrganiseVisibleRows visible;
    visible.searching = !terms.isEmpty();
    for (const OrganiseRowGroup group :
         {OrganiseRowGroup::Ignored, OrganiseRowGroup::Placed, OrganiseRowGroup::Moving, OrganiseRowGroup::Refused}) {
        if (!groupShown(group, filter)) continue;
        qsizetype taken = 0;
        for (qsizetype i = 0; i < plan.rows.size(); ++i) {
            const OrganisePlanRow& row = plan.rows[i];
            if (organiseRowGroup(row.reason) != group) continue;
            ++visible.totalRows;
            if (visible.searching) {
                const OrganiseRowTexts texts = organiseRowTexts(row, folderText);
                // Terms hold no whitespace, so the line break keeps one from matching across
                // source and target. Each term must occur, in any order; the reason text is not
                // searched.
                const QString haystack = (texts.from + u'/' + texts.fileName + u'\n' + texts.toFolder).toLower();
                const bool matches = std::all_of(terms.begin(), terms.end(),
                                                 [&](const QString& term) { return haystack.contains(term); });
                if (!matches) continue;
            }
            ++visible.matchCount;
            // Counting goes on past the cap: 250 moving rows without a search add 250 to both
            // counts but only 200 indexes.
            if (taken < kOrganiseRowsPerGroup) {
                visible.rows << i;
                ++taken;
            }
        }
    }
    return visible;
}

QString organiseListSummary(const OrganiseVisibleRows& visible) {
    return resultCountText(visible.rows.size(), visible.matchCount, visible.totalRows, visible.searching);
}

}  // namespace vlx
