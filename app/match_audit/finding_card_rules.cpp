/*
 * Works out the texts, colours and flags on a match finding's card from plain values, so it
 * touches neither a widget nor the disk. The functions can be called in any order and share
 * nothing but a constant table of badges. A kind missing from that table gets its label from its
 * own words, which is why the badge lookup rests on the two word helpers.
 */
#include "app/match_audit/finding_card_rules.h"

#include "app/match_audit/match_issue.h"
#include "app/servers/server_records.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace vlx::match_audit {

QString capitaliseKindWord(const QString& word) {
    if (word.isEmpty()) return word;
    // A character outside the basic plane is two UTF-16 units.
    const int first = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
    // Only the first character changes: "fooBAR" gives "FooBAR". For a one-character word `mid`
    // returns an empty text.
    return word.left(first).toUpper() + word.mid(first);
}

QString issueKindWords(const QString& kind) {
    QStringList words;
    // Skipping empty parts keeps doubled or trailing underscores from leaving extra spaces:
    // "odd__case_" gives "Odd Case".
    for (const QString& word : kind.split(QLatin1Char('_'), Qt::SkipEmptyParts)) words << capitaliseKindWord(word);
    return words.join(QLatin1Char(' '));
}

IssueKindBadge issueKindBadge(const QString& issueType) {
    // Built on the first call and only read afterwards. Entries without a symbol take the struct's
    // default, `warning`.
    static const QHash<QString, IssueKindBadge> badges{
        {QStringLiteral("se_mismatch"),
         {QStringLiteral("S/E mismatch"), IssueKindColour::warning, IssueKindSymbol::seMismatch}},
        {QStringLiteral("id_mismatch"),
         {QStringLiteral("ID mismatch"), IssueKindColour::error, IssueKindSymbol::idMismatch}},
        {QStringLiteral("title_mismatch"),
         {QStringLiteral("Title mismatch"), IssueKindColour::amber, IssueKindSymbol::rename}},
        {QStringLiteral("unmatched"), {QStringLiteral("Unmatched"), IssueKindColour::secondary}},
        {QStringLiteral("wrong_match"), {QStringLiteral("Wrong match"), IssueKindColour::error}},
        {QStringLiteral("no_match"), {QStringLiteral("No match"), IssueKindColour::warning, IssueKindSymbol::noMatch}},
        {QStringLiteral("no_match_manual"),
         {QStringLiteral("Needs attention"), IssueKindColour::secondary, IssueKindSymbol::help}},
        {QStringLiteral("missing_local_id"), {QStringLiteral("Not identified"), IssueKindColour::secondary}},
        {QStringLiteral("unverified_match"), {QStringLiteral("Unverified"), IssueKindColour::secondary}},
    };
    const auto known = badges.constFind(issueType);
    // An empty kind is not in the table either and ends up with an empty label.
    return known != badges.constEnd() ? *known : IssueKindBadge{issueKindWords(issueType), IssueKindColour::secondary};
}

FindingPathRow findingPathRow(const ServerMatchIssue& issue) {
    const QString local = issue.localFilePath.value_or(QString());
    FindingPathRow row;
    // `path()` only cuts the text, so it works for a server's folder that does not exist here:
    // "/tv/Show/a.mkv" gives "/tv/Show".
    row.folderText = !local.isEmpty()
                         ? QFileInfo(local).path()
                         : u"on " + servers::serverLabel(issue.serverType) + u": " + QFileInfo(issue.filePath).path();
    row.copyLabel = QStringLiteral("file path");
    // Says that the finding names a local path, not that the file is there now. A path that is
    // present but empty counts as none.
    row.canShowOnDisk = !local.isEmpty();
    if (row.canShowOnDisk) {
        row.copiedPath = local;
        row.copyTooltip = QStringLiteral("Copy the path on this machine");
        row.showOnDiskTooltip = QStringLiteral("Show the file on disk");
    } else {
        row.copiedPath = issue.filePath;
        row.copyTooltip = QStringLiteral("Copy the server's path");
        row.showOnDiskTooltip = QStringLiteral(
            "VLX has not matched this file to one in your library, so it does not know where it is on this machine");
    }
    return row;
}

bool offersRename(const ServerMatchIssue& issue) {
    // Tests only that there is some text; whether it makes a usable file name is settled in
    // `planIssueRename`.
    return issue.suggestedName.has_value() && !issue.suggestedName->isEmpty();
}

}  // namespace vlx::match_audit
