/*
 * Defines the built-in rename profiles as data and turns them into database rows. The definitions
 * are built once, on first use, and kept; makeReadyMadeProfile converts one into a row,
 * readyMadeRenameProfiles converts the whole list, and seedReadyMadeRenameProfiles passes those
 * rows to the database layer, which decides which of them are new.
 */
#include "app/naming/profiles/ready_made_rename_profiles.h"

#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/ready_made_rules.h"

namespace vlx {

namespace {

// Takes the digits at the start with any run of spaces, dots, underscores and dashes after them:
// "01 - Song" becomes "Song". The separators are optional, so "3rd" becomes "rd".
const QString kLeadingNumbers = QStringLiteral(R"(^\d+[\s._\-]*)");
// Two spaces or more; a single space does not match and is left alone.
const QString kSpaceRuns = QStringLiteral("  +");

// The name of an entry is its identity when seeding: a renamed entry is stored as a new row beside
// the old one, and changed rules under an old name do not reach a database that already holds that
// name.
QList<ReadyMadeProfile> buildDefinitions() {
    const QStringList any{QStringLiteral("*")};
    // Set up ahead of the list because two of its fields are changed after regexRule has made it.
    // The white space around the word belongs to the match and one space takes its place, so
    // "Photo (Copy) 2" becomes "Photo 2"; a second "copy" in the name would stay.
    RenameRule firstCopy = regexRule(QStringLiteral(R"(\s*[\(\[]?copy[\)\]]?\s*)"), QStringLiteral(" "));
    firstCopy.caseSensitive = false;
    firstCopy.firstMatchOnly = true;
    // Rules are listed in the order they build on each other. "Clean Scene Tags" cuts the tags
    // before dots become spaces, since "h.264" is a tag but "h 264" is not. "Sanitize for Web"
    // turns "My File (1) - A" into "my file (1) - a", "my file 1 - a", "my-file-1---a" and at last
    // "my-file-1-a", so the hyphen runs must be collapsed last. The music profile strips an old
    // number before it adds the counter, or "07 - Song" would keep both.
    return {
        {QStringLiteral("Remove Spaces"),
         QStringLiteral("Replaces all spaces with underscores"),
         any,
         {regexRule(QStringLiteral(" "), QStringLiteral("_"))}},
        {QStringLiteral("Lowercase All"),
         QStringLiteral("Converts entire filename to lowercase"),
         any,
         {caseRule(QStringLiteral("lower"))}},
        {QStringLiteral("Title Case"),
         QStringLiteral("Converts filename to Title Case"),
         any,
         {caseRule(QStringLiteral("title"))}},
        {QStringLiteral("Add Date Prefix"),
         QStringLiteral("Prepends current date (YYYY-MM-DD) to filename"),
         any,
         {templateRule(QStringLiteral("{date:yyyy-MM-dd} {name}{ext}"))}},
        {QStringLiteral("Number Files"),
         QStringLiteral("Adds 3-digit counter prefix"),
         any,
         {templateRule(QStringLiteral("{counter:3:1} - {name}{ext}"))}},
        {QStringLiteral("Dots to Spaces + Title Case"),
         QStringLiteral("Replaces dots and underscores with spaces, then Title Cases"),
         any,
         {regexRule(QStringLiteral("[._]+"), QStringLiteral(" ")), caseRule(QStringLiteral("title"))}},
        {QStringLiteral("Dashes to Spaces"),
         QStringLiteral("Replaces hyphens and dashes with spaces"),
         any,
         {regexRule(QStringLiteral(u"[\\-\u2013\u2014]+"), QStringLiteral(" "))}},
        {QStringLiteral("Strip Brackets"),
         QStringLiteral("Removes all content inside brackets, parentheses, and braces"),
         any,
         {regexRule(QStringLiteral(R"(\s*[\(\[{][^)\]}]*[\)\]}])"), QString()),
          regexRule(kSpaceRuns, QStringLiteral(" "))}},
        {QStringLiteral("Strip Leading Numbers"),
         QStringLiteral(u"Removes leading numbers and separators (e.g. \"01 - Song\" \u2192 \"Song\")"),
         any,
         {regexRule(kLeadingNumbers, QString())}},
        {QStringLiteral("Clean Scene Tags"),
         QStringLiteral("Removes resolution, codec, and source tags (720p, x264, BluRay, etc.)"),
         any,
         {regexRule(kSceneTagPattern, QString()), regexRule(QStringLiteral("[._]+"), QStringLiteral(" ")),
          regexRule(QStringLiteral(R"(\s+$)"), QString())}},
        {QStringLiteral("Lowercase Extension"),
         QStringLiteral(u"Converts only the file extension to lowercase (.JPG \u2192 .jpg)"),
         any,
         {caseRule(QStringLiteral("lower"), RenameRuleScope::ExtensionOnly)}},
        {QStringLiteral("Trim Whitespace"),
         QStringLiteral("Removes leading/trailing spaces and collapses multiple spaces"),
         any,
         {regexRule(QStringLiteral(R"(^\s+|\s+$)"), QString()), regexRule(kSpaceRuns, QStringLiteral(" "))}},
        {QStringLiteral("Spaces to Dots (Scene)"),
         QStringLiteral("Converts spaces to dots for scene-style naming"),
         any,
         {regexRule(QStringLiteral(" "), QStringLiteral("."))}},
        {QStringLiteral("Folder Name Prefix"),
         QStringLiteral("Prepends the parent folder name to each file"),
         any,
         {templateRule(QStringLiteral("{parent} - {name}{ext}"))}},
        {QStringLiteral("Date + Counter"),
         QStringLiteral("File modified date + 3-digit counter (e.g. 2026-03-20_001)"),
         any,
         {templateRule(QStringLiteral("{fdate:yyyy-MM-dd}_{counter:3:1}{ext}"))}},
        {QStringLiteral("Camel to Spaces"),
         QStringLiteral(u"Converts camelCase and PascalCase to spaces (myFileName \u2192 my File Name)"),
         any,
         {regexRule(QStringLiteral("(?<=[a-z])(?=[A-Z])"), QStringLiteral(" "))}},
        {QStringLiteral("Sanitize for Web"),
         QStringLiteral(u"Lowercase, spaces to hyphens, remove special chars \u2014 URL-safe names"),
         any,
         {caseRule(QStringLiteral("lower")), regexRule(QStringLiteral(R"([^\w\s.\-])"), QString()),
          regexRule(QStringLiteral(R"(\s+)"), QStringLiteral("-")),
          regexRule(QStringLiteral("-{2,}"), QStringLiteral("-"))}},
        {QStringLiteral("Photo Rename (Date)"),
         QStringLiteral("Rename photos by modified date: IMG_20260320_143052"),
         {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"), QStringLiteral(".heic"),
          QStringLiteral(".heif"), QStringLiteral(".raw"), QStringLiteral(".cr2"), QStringLiteral(".nef"),
          QStringLiteral(".arw"), QStringLiteral(".tif"), QStringLiteral(".tiff")},
         {templateRule(QStringLiteral("IMG_{fdate:yyyyMMdd}_{fdate:HHmmss}_{counter:3:1}{ext}"))}},
        {QStringLiteral("Music Rename (Counter + Name)"),
         QStringLiteral("Sequential numbering for music: 01 - Song Name"),
         {QStringLiteral(".mp3"), QStringLiteral(".flac"), QStringLiteral(".wav"), QStringLiteral(".aac"),
          QStringLiteral(".ogg"), QStringLiteral(".opus"), QStringLiteral(".m4a"), QStringLiteral(".wma")},
         {regexRule(kLeadingNumbers, QString()), templateRule(QStringLiteral("{counter:2:1} - {name}{ext}"))}},
        {QStringLiteral("Replace First Only"),
         QStringLiteral("Replace first occurrence of \"copy\" (case-insensitive)"),
         any,
         {firstCopy}},
        {QStringLiteral("Sentence Case"),
         QStringLiteral("Capitalizes the first letter only, lowercases the rest"),
         any,
         {caseRule(QStringLiteral("sentence"))}},
    };
}

}  // namespace

// The adjacent literals form one pattern, and the "|" that ends the first carries the list of tags
// on into the second. The separator before the tag is part of the match, so
// "some.film.1080p.bluray" is cut at ".1080p" and leaves "some.film". A tag at the very start of
// the text has no separator before it and does not match. The lookahead lets the end of the text
// close a tag as well as a separator does.
const QString kSceneTagPattern = QStringLiteral(
    R"([\.\s\-_](?:\d{3,4}[pki]|[48]k|(?:x|h)\.?26[45]|hevc|av1|vp9|bluray|blu-?ray|web-?dl|web-?rip|hdtv|)"
    R"(dvdrip|bdrip|remux|aac|ac3|eac3|dts|truehd|atmos|hdr10?|dovi|dv|10bit|proper|repack|internal))"
    R"((?=[.\s\-_]|$).*$)");

const QList<ReadyMadeProfile>& readyMadeProfileDefinitions() {
    // Built on the first call and not at program start, because the list reads kSceneTagPattern
    // and other namespace-scope strings of this file. A call from another file's static
    // initialisation could come before those strings are set. Threads that make the first call
    // together wait for one initialisation.
    static const QList<ReadyMadeProfile> definitions = buildDefinitions();
    return definitions;
}

RenameProfile makeReadyMadeProfile(const ReadyMadeProfile& definition, const QDateTime& now) {
    RenameProfile profile;
    profile.name = definition.name;
    profile.description = definition.description;
    setProfileExtensions(profile, definition.extensions);
    setProfileRules(profile, definition.rules);
    profile.autoApply = false;
    // Seeding compares names with built-in rows only, and the export of user profiles leaves out
    // rows with this flag.
    profile.isBuiltIn = true;
    profile.createdAt = now;
    profile.updatedAt = now;
    return profile;
}

std::vector<RenameProfile> readyMadeRenameProfiles(const QDateTime& now) {
    std::vector<RenameProfile> profiles;
    profiles.reserve(readyMadeProfileDefinitions().size());
    // The rows share one `now`, so creation times do not tell their order; the position in the
    // vector does.
    for (const ReadyMadeProfile& definition : readyMadeProfileDefinitions())
        profiles.push_back(makeReadyMadeProfile(definition, now));
    return profiles;
}

// Prepares a row for each definition before it is known which are missing. Running it again on a
// fully seeded table stores nothing and yields 0.
DbResult<int> seedReadyMadeRenameProfiles(DbSession& session, const QDateTime& now) {
    return seedBuiltInRenameProfiles(session, readyMadeRenameProfiles(now), now);
}

}  // namespace vlx
