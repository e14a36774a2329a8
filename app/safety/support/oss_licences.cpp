/*
 * Builds the entries of the licences dialog from a JSON manifest and a markdown file of notices.
 * The markdown is cut into name and notice pairs by section, the linked ones are filtered by the
 * manifest's names, and pairs of one name are merged before the final sort. An unreadable manifest
 * only switches the filter off.
 */
#include "app/safety/support/oss_licences.h"

#include "app/core/json.h"
#include "app/core/untrusted_json.h"

#include <QDebug>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace vlx::support {

namespace {

Result<QSet<QString>> devOnlyPackages(const QByteArray& json) {
    const Json root = parseUntrustedJson<Json>(json);
    if (!root.is_object()) return tl::make_unexpected(QStringLiteral("not a JSON object"));
    QSet<QString> names;
    const auto list = root.find("devOnly");
    // A manifest without the list is valid and filters nothing out, while a list of the wrong type
    // is an error.
    if (list == root.end()) return names;
    if (!list->is_array()) return tl::make_unexpected(QStringLiteral("devOnly is not an array"));
    for (const Json& name : *list) {
        if (!name.is_string()) return tl::make_unexpected(QStringLiteral("devOnly holds a value that is not text"));
        names.insert(QString::fromStdString(name.get<std::string>()));
    }
    return names;
}

// Merges on the exact name, case included, so a library with two notices becomes one entry holding
// both in file order.
void append(QList<LicenceEntry>& entries, const QString& name, const QString& text) {
    for (LicenceEntry& entry : entries) {
        if (entry.first == name) {
            entry.second.append(text);
            return;
        }
    }
    entries.append({name, {text}});
}

}  // namespace

QList<std::pair<QString, QString>> noticeSection(const QString& markdown, const QString& heading) {
    QList<std::pair<QString, QString>> pieces;
    const qsizetype start = markdown.indexOf(heading + u'\n');
    if (start < 0) return pieces;
    QString section = markdown.mid(start + heading.size() + 1);
    // The section ends at the next level-two heading.
    if (const qsizetype end = section.indexOf(QStringLiteral("\n## ")); end >= 0) section.truncate(end + 1);
    // The added line break lets a "### " at the very start split like the later ones. "###
    // a\nMIT\n" gives "" and "a\nMIT\n"; part 0 is the text before the first name, so the loop
    // begins at 1.
    const QStringList parts = QString(QStringLiteral("\n") + section).split(QStringLiteral("\n### "));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const qsizetype lineBreak = part.indexOf(u'\n');
        // Skips a piece with no name on its heading line (0) or nothing after it (-1).
        if (lineBreak <= 0) continue;
        const QString name = part.left(lineBreak).trimmed();
        const QString notice = part.mid(lineBreak + 1).trimmed();
        if (!name.isEmpty() && !notice.isEmpty()) pieces.append({name, notice});
    }
    return pieces;
}

QList<LicenceEntry> loadOssLicences(const QByteArray& shippedPackagesJson, const QString& noticesMarkdown) {
    QSet<QString> devOnly;
    if (const auto names = devOnlyPackages(shippedPackagesJson); names) {
        devOnly = *names;
    } else {
        qWarning().noquote() << u"OssLicensesPage: shipped-packages manifest unavailable: " + names.error();
    }
    QList<LicenceEntry> entries;
    for (const auto& [name, notice] : noticeSection(noticesMarkdown, QLatin1String(kLinkedLibrariesHeading))) {
        if (!devOnly.contains(name)) append(entries, name, notice);
    }
    for (const auto& [name, notice] : noticeSection(noticesMarkdown, QLatin1String(kNativeProgramsHeading))) {
        // The suffix also keeps a program apart from a linked library of the same name, which
        // `append` would otherwise merge.
        append(entries, name + u" (bundled component)", notice);
    }
    // Stable, so names that differ only in case keep the order in which they were added.
    std::stable_sort(entries.begin(), entries.end(), [](const LicenceEntry& a, const LicenceEntry& b) {
        return a.first.toLower() < b.first.toLower();
    });
    return entries;
}

}  // namespace vlx::support
