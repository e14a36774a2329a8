/*
 * Holds the ready-made rename rules as fixed data and hands them out as suggestions. Four builder
 * functions each return a block of entries, which buildLibrary joins into the one list that
 * builtInPatterns keeps. offeredBuiltInPatterns copies out the entries that work without metadata,
 * and browsePatterns narrows those to one category and wraps them through suggestionOf. Code that
 * needs the entire list, Required entries included, has to read builtInPatterns directly.
 */
#include "app/naming/assist/engine/pattern_library.h"

#include "app/naming/rules/ready_made_rules.h"

#include <algorithm>

namespace vlx {

namespace {

QStringList words(const char* list) {
    // Splits at commas only and trims nothing: "lower case" stays one keyword with its space, and
    // a space typed after a comma would become part of the next keyword.
    return QString::fromUtf8(list).split(u',');
}

// Templates spell out {ext} themselves, while an empty replacement deletes what the regex matched.
// The parenthetical rule also takes the whitespace before the bracket, so "Film (cut) two" becomes
// "Film two". The extra-space rule needs two spaces to match and leaves single ones alone, and
// "[._]+" turns a whole run such as "._" into one space.
QList<BuiltInPattern> generalPatterns() {
    using C = PatternCategory;
    // Shared by two entries that differ in scope: one has no scope argument, the other is limited
    // to the extension.
    const auto lower = QStringLiteral("lower");
    return {
        {C::General, words("number,prefix,counter,sequential"), QStringLiteral("Add sequential number prefix"),
         templateRule(QStringLiteral("{counter:3:1} - {name}{ext}"))},
        {C::General, words("number,suffix,counter"), QStringLiteral("Add sequential number suffix"),
         templateRule(QStringLiteral("{name} {counter:3:1}{ext}"))},
        {C::General, words("remove,space,underscore"), QStringLiteral("Replace spaces with underscores"),
         regexRule(QStringLiteral(" "), QStringLiteral("_"))},
        {C::General, words("replace,underscore,space"), QStringLiteral("Replace underscores with spaces"),
         regexRule(QStringLiteral("_"), QStringLiteral(" "))},
        {C::General, words("remove,parenthes,bracket,paren"), QStringLiteral("Remove parenthetical content"),
         regexRule(QStringLiteral(R"(\s*[\(\[{][^)\]}]*[\)\]}])"), QString())},
        {C::General, words("lowercase,lower case,all lower"), QStringLiteral("Lowercase entire filename"),
         caseRule(lower)},
        {C::General, words("uppercase,upper case,all upper,all caps"), QStringLiteral("Uppercase entire filename"),
         caseRule(QStringLiteral("upper"))},
        {C::General, words("title,case,capitalize"), QStringLiteral("Title Case filename"),
         caseRule(QStringLiteral("title"))},
        {C::General, words("date,prefix,today"), QStringLiteral("Add today's date as prefix"),
         templateRule(QStringLiteral("{date:yyyy-MM-dd} {name}{ext}"))},
        {C::General, words("date,suffix"), QStringLiteral("Add today's date as suffix"),
         templateRule(QStringLiteral("{name} {date:yyyy-MM-dd}{ext}"))},
        {C::General, words("file,date,modified,fdate"), QStringLiteral("Prefix with file's modified date"),
         templateRule(QStringLiteral("{fdate:yyyy-MM-dd} {name}{ext}"))},
        {C::General, words("remove,double,space,extra,whitespace"), QStringLiteral("Remove extra spaces"),
         regexRule(QStringLiteral("  +"), QStringLiteral(" "))},
        {C::General, words("remove,special,character,clean"),
         QStringLiteral("Remove special characters (keep letters, numbers, spaces)"),
         regexRule(QStringLiteral(R"([^a-zA-Z0-9\s\-_.])"), QString())},
        {C::General, words("flatten,simple,simplify"), QStringLiteral("Clean up: replace dots/underscores with spaces"),
         regexRule(QStringLiteral("[._]+"), QStringLiteral(" "))},
        {C::General, words("trim,leading,trailing,whitespace"), QStringLiteral("Trim leading/trailing whitespace"),
         regexRule(QStringLiteral(R"(^\s+|\s+$)"), QString())},
        {C::General, words("extension,lower,normalize"), QStringLiteral("Lowercase the file extension"),
         caseRule(lower, RenameRuleScope::ExtensionOnly)},
    };
}

// The season and episode numbers of an S#E# code written with two digits each
// (S1E5 becomes S01E05), as the two entries that write such codes promise.
QList<RenameRule> twoDigitEpisodeCodeSteps() {
    // The season step must run first, because the episode step only matches a two-digit season.
    // S1E5 becomes S01E5, then S01E05. For S1E12 the first step matches just S1E1 and leaves the 2
    // in place, giving S01E12, which the lookahead (?!\d) then keeps out of the second step.
    return {regexRule(QStringLiteral(R"(S(\d)E(\d))"), QStringLiteral("S0{$1}E{$2}")),
            regexRule(QStringLiteral(R"((S\d\d)E(\d)(?!\d))"), QStringLiteral("{$1}E0{$2}"))};
}

// The scene tag rule needs a separator before the tag and cuts from there to the end of the text:
// "Film.2020.1080p.BluRay" becomes "Film.2020". The entries that write episode codes produce
// unpadded numbers themselves and rely on twoDigitEpisodeCodeSteps for the padding, so "1x5" goes
// through S1E5 and S01E5 to S01E05.
QList<BuiltInPattern> movieAndTvPatterns() {
    using C = PatternCategory;
    // Scene tags end at a separator or the end of the name, so a title word
    // that merely starts like one ("atmosphere", "dvd") is not cut off.
    const QString sceneTags = QStringLiteral(
        R"([\.\s\-_](?:\d{3,4}[pki]|[48]k|(?:x|h)\.?26[45]|hevc|av1|bluray|blu-ray|web-?dl|web-?rip|hdtv|remux|aac|)"
        R"(dts|hdr10?(?:\+|plus)?|dolby\.?vision|dv|atmos|truehd)(?=[.\s\-_]|$).*$)");
    // Unlike the scene tags, this has no ".*$", so only the edition word and the separator before
    // it go. The lookahead leaves the separator after it in place, which keeps the neighbours
    // apart: "Film.extended.1080p" becomes "Film.1080p".
    const QString editions =
        QStringLiteral(R"([\.\s\-_](?:remastered|extended|uncut|unrated|directors?[\.\s\-_]?cut|theatrical|)"
                       R"(special[\.\s\-_]?edition|imax|criterion|restored|anniversary|collectors?[\.\s\-_]?edition|)"
                       R"(limited[\.\s\-_]?edition|deluxe|redux|final[\.\s\-_]?cut)(?=[\.\s\-_]|$))");
    // In the title and year entry the lazy first group ends at the first separator followed by
    // four digits, and the rest is dropped: "Film.2020.1080p" becomes "Film (2020)".
    return {
        {C::Movies, words("movie,scene,release,clean,strip,tag"),
         QStringLiteral("Strip scene/quality tags (720p, x264, BluRay, etc.)"), regexRule(sceneTags, QString())},
        {C::Movies, words("movie,modifier,edition,remaster,extended,uncut,unrated,director"),
         QStringLiteral("Strip edition modifiers (Remastered, Extended, Director's Cut, etc.)"),
         regexRule(editions, QString())},
        {C::Movies, words("movie,year,dots,spaces,clean"),
         QStringLiteral("Clean movie filename: dots to spaces, keep title + year"),
         regexRule(QStringLiteral(R"(^(.+?)[\.\s\-_](\d{4}).*$)"), QStringLiteral("{$1} ({$2})"))},
        {C::Movies, words("movie,release,group,strip,scene"),
         QStringLiteral("Remove release group name (e.g. -SPARKS, -FGT)"),
         regexRule(QStringLiteral("-[A-Z][A-Za-z0-9]+$"), QString())},
        {C::Tv, words("episode,season,sxxexx,series,normalize"),
         QStringLiteral("Normalize to S##E## format (e.g. s1e5 → S01E05)"),
         regexRule(QStringLiteral(R"([Ss](\d{1,2})\s*[EeXx](\d{1,3}))"), QStringLiteral("S{$1}E{$2}")),
         twoDigitEpisodeCodeSteps()},
        {C::Tv, words("tv,show,clean,scene,episode"),
         QStringLiteral("Clean TV scene name: dots to spaces, keep show + SxxExx"),
         regexRule(QStringLiteral(R"(^(.+?)[\.\s\-_]([Ss]\d{1,2}[Ee]\d{1,3}).*$)"), QStringLiteral("{$1} - {$2}"))},
        {C::Tv, words("tv,season,folder,organize"), QStringLiteral("Extract season number from filename to folder"),
         templateRule(QStringLiteral("{name}{ext}"), QStringLiteral("{parent}/Season {meta:season}/"))},
        {C::Tv, words("tv,1x01,convert,season,episode"), QStringLiteral("Convert 1x01 format to S01E01"),
         regexRule(QStringLiteral(R"((\d{1,2})x(\d{1,3}))"), QStringLiteral("S{$1}E{$2}")), twoDigitEpisodeCodeSteps()},
    };
}

// The rule, run only when `facts` (a template of {meta:K} values) expands to
// something: a file that lacks them keeps its name instead of getting an
// empty value in it.
RenameRule whenFactsKnown(RenameRule rule, const QString& facts) {
    // Replaces any condition the rule already had, so several facts must be joined in one
    // template.
    rule.condition = facts;
    return rule;
}

// Entries that read file metadata are offered only where each value they read
// has a fallback or the rule runs only with it, so a file without metadata
// still gets a whole name. The track number is padded by a second step: a pad
// placeholder pads the name, not a value, so it cannot take the track.
QList<BuiltInPattern> musicAndImagePatterns() {
    using C = PatternCategory;
    // {if:A:B:C} gives B when A has a value and C otherwise. Track 3 by A titled T gives "3 A -
    // T", and the extra step makes it "03 A - T"; track 12 does not match its single digit and
    // space. The condition on that step protects a file without a track number whose own name
    // starts like "7 Days". The dimensions condition nests the height inside the width test, so it
    // is empty unless both are known.
    return {
        {C::Music, words("artist,music,song,track"), QStringLiteral("Rename with artist - title pattern"),
         templateRule(QStringLiteral("{if:{meta:artist}:{meta:artist} - :}{name}{ext}"))},
        {C::Music, words("music,track,number,album"), QStringLiteral("Track number + artist - title (from metadata)"),
         templateRule(QStringLiteral("{if:{meta:track}:{meta:track} :}{if:{meta:artist}:{meta:artist} - :}"
                                     "{if:{meta:title}:{meta:title}:{name}}{ext}")),
         {whenFactsKnown(regexRule(QStringLiteral(R"(^(\d) )"), QStringLiteral("0{$1} ")), QStringLiteral("{meta:track}"))}},
        {C::Music, words("music,album,folder,organize"),
         QStringLiteral("Organize into Artist/Album/ folders (from metadata)"),
         templateRule(QStringLiteral("{name}{ext}"),
                      QStringLiteral("{if:{meta:album_artist}:{meta:album_artist}:{if:{meta:artist}:{meta:artist}:"
                                     "Unknown Artist}}/{if:{meta:album}:{meta:album}:Unknown Album}/"))},
        {C::Images, words("photo,image,date,camera,exif"),
         QStringLiteral("Rename photos by EXIF date (YYYY-MM-DD_HHMMSS)"),
         templateRule(QStringLiteral("{if:{meta:date_taken}:{meta:date_taken}:{fdate:yyyy-MM-dd_HHmmss}}{ext}"))},
        {C::Images, words("photo,camera,model,prefix"), QStringLiteral("Add camera model prefix to photos"),
         templateRule(QStringLiteral("{if:{meta:camera_model}:{meta:camera_model} - :}{name}{ext}"))},
        {C::Images, words("photo,image,resolution,dimensions"), QStringLiteral("Add image dimensions suffix"),
         whenFactsKnown(templateRule(QStringLiteral("{name} ({meta:width}x{meta:height}){ext}")),
                        QStringLiteral("{if:{meta:width}:{meta:height}:}"))},
        {C::Images, words("screenshot,screen,capture"),
         QStringLiteral("Clean screenshot names: date + sequential number"),
         templateRule(QStringLiteral("Screenshot {date:yyyy-MM-dd} {counter:3:1}{ext}"))},
    };
}

QList<BuiltInPattern> mediaServerPatterns() {
    using C = PatternCategory;
    // The empty braces fill the extraSteps slot, so that the metadata need can follow by position.
    // The ID entry uses the full name as its scope because its pattern captures the extension
    // itself: "Film.mkv" splits into "Film" and ".mkv", and the ID goes between them. An extension
    // outside two to four word characters does not match.
    return {
        {C::Plex, words("plex,jellyfin,movie,tmdb,format,server"),
         QStringLiteral("Plex/Jellyfin movie format: Title (Year) {tmdb-ID}"),
         templateRule(QStringLiteral("{if:{meta:title}:{meta:title}:{name}} ({if:{meta:year}:{meta:year}:{date:yyyy}})"
                                     "{if:{meta:tmdb_id}: {{tmdb-{meta:tmdb_id}}}:}{ext}")),
         {},
         MetadataNeed::Required},
        {C::Plex, words("plex,jellyfin,tv,episode,server,format"),
         QStringLiteral("Plex/Jellyfin TV format: Show - S01E01 - Title"),
         templateRule(QStringLiteral("{if:{meta:show}:{meta:show}:{parent}} - S{pad:2:{if:{meta:season}:{meta:season}:01}}"
                                     "E{pad:2:{if:{meta:episode}:{meta:episode}:01}}{if:{meta:title}: - {meta:title}:}"
                                     "{ext}")),
         {},
         MetadataNeed::Required},
        {C::Plex, words("plex,jellyfin,fix,match,id,tmdb,tvdb"),
         QStringLiteral("Inject TVDB/TMDB IDs into filename for correct matching"),
         regexRule(QStringLiteral(R"(^(.+?)(\.\w{2,4})$)"), QStringLiteral("{$1} {tmdb-{meta:tmdb_id}}{$2}"),
                   RenameRuleScope::FullName),
         {},
         MetadataNeed::Required},
    };
}

QList<BuiltInPattern> buildLibrary() {
    // The filters below keep list order, so the sequence of these calls is also the order in which
    // entries are handed out.
    QList<BuiltInPattern> library = generalPatterns();
    library.append(movieAndTvPatterns());
    library.append(musicAndImagePatterns());
    library.append(mediaServerPatterns());
    return library;
}

}  // namespace

QList<PatternCategory> patternCategories() {
    using C = PatternCategory;
    // Kept by hand: a new category needs an entry here and a case in both switches below.
    return {C::General, C::Movies, C::Tv, C::Music, C::Images, C::Plex};
}

QString patternCategoryLabel(PatternCategory category) {
    switch (category) {
        case PatternCategory::General:
            return QStringLiteral("General");
        case PatternCategory::Movies:
            return QStringLiteral("Movies");
        case PatternCategory::Tv:
            return QStringLiteral("TV");
        case PatternCategory::Music:
            return QStringLiteral("Music");
        case PatternCategory::Images:
            return QStringLiteral("Images");
        case PatternCategory::Plex:
            return QStringLiteral("Media servers");
    }
    // Reached only by a value outside the listed cases, which gets an empty label.
    return {};
}

QString patternCategoryDescription(PatternCategory category) {
    switch (category) {
        case PatternCategory::General:
            return QStringLiteral("Common rename operations");
        case PatternCategory::Movies:
            return QStringLiteral("Movie file cleanup and formatting");
        case PatternCategory::Tv:
            return QStringLiteral("Episode naming and season/episode formatting");
        case PatternCategory::Music:
            return QStringLiteral("Audio file tagging and naming");
        case PatternCategory::Images:
            return QStringLiteral("Photo and image file organization");
        case PatternCategory::Plex:
            return QStringLiteral("Format files for media servers");
    }
    return {};
}

const QList<BuiltInPattern>& builtInPatterns() {
    // C++ runs this initialisation once even when several threads arrive together, and the
    // returned reference stays valid until the program ends.
    static const QList<BuiltInPattern> library = buildLibrary();
    return library;
}

QList<BuiltInPattern> offeredBuiltInPatterns() {
    QList<BuiltInPattern> offered;
    // Taking begin and end from two calls works only because builtInPatterns returns a reference
    // to the same list each time.
    std::copy_if(builtInPatterns().begin(), builtInPatterns().end(), std::back_inserter(offered),
                 [](const BuiltInPattern& entry) { return entry.metadata == MetadataNeed::HasFallback; });
    return offered;
}

RuleSuggestion suggestionOf(const BuiltInPattern& entry, double confidence) {
    // The rule and steps are copied, so a caller may change the suggestion without touching the
    // shared library. The confidence is passed on without a range check.
    return {.label = entry.name,
            .rule = entry.rule,
            .extraSteps = entry.extraSteps,
            .confidence = confidence,
            .source = QString::fromLatin1(kSuggestionSourceLocal),
            .category = std::nullopt};
}

QList<RuleSuggestion> browsePatterns(PatternCategory category) {
    QList<RuleSuggestion> suggestions;
    for (const BuiltInPattern& entry : offeredBuiltInPatterns()) {
        if (entry.category != category) continue;
        // One confidence for all entries means that a stable sort by confidence leaves them in
        // library order.
        RuleSuggestion suggestion = suggestionOf(entry, 0.9);
        suggestion.category = category;
        suggestions.append(suggestion);
    }
    // Empty when the category has no offered entry, as with Plex, whose entries are all marked
    // Required.
    return suggestions;
}

}  // namespace vlx
