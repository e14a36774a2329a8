/*
 * Turns profile names, typed text and a local time into ".json" file names. The functions that
 * take text share one character filter, which tests each UTF-16 unit by itself, and differ in
 * whether a unit outside the kept set vanishes or becomes "_".
 */
#include "app/naming/profiles/profile_file_names.h"

#include "app/core/ascii_digits.h"

namespace vlx {
namespace {

bool keptInFileName(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || isAsciiDigit(u) || u == u'_' || u == u'-' ||
           u == u'.' || u == u' ';
}

// The text with the characters a file name keeps; the others are replaced by
// `replacement`, or removed when it is empty.
QString fileNameCharacters(const QString& text, const QString& replacement) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (keptInFileName(c))
            kept += c;
        else
            kept += replacement;
    }
    return kept;
}

const QString kJson = QStringLiteral(".json");

}  // namespace

QString defaultExportFileName(const QString& profileName) {
    return fileNameCharacters(profileName, QString()) + kJson;
}

QString suggestedProfileFileName(const QString& profileName) {
    return fileNameCharacters(profileName, QStringLiteral("_")) + kJson;
}

QString userProfilesFileName(const QDateTime& localNow) {
    // 14:30:52 on 20 March 2026 gives "vlx-profiles-2026-03-20T14-30-52.json".
    return QStringLiteral("vlx-profiles-") + localNow.toString(Qt::ISODate).replace(u':', u'-') + kJson;
}

QString cleanedExportFileName(const QString& typed) {
    // The second trim is needed because removing characters can expose a space: "? list" is
    // filtered to " list" and ends as "list".
    const QString kept = fileNameCharacters(typed.trimmed(), QString()).trimmed();
    if (typed.trimmed().isEmpty()) return {};
    return kept.endsWith(kJson, Qt::CaseInsensitive) ? kept : kept + kJson;
}

}  // namespace vlx
