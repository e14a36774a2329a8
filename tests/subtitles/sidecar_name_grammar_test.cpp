/*
 * Pins down the naming rules for subtitle files: how a name is split into stem, language, flags,
 * copy number and extension, and how such facts are put together again for another video. Most
 * tests work on strings alone and need no files. FreeSidecarNameTest uses a temporary folder,
 * because a free name depends on what already exists there. The remaining tests cover the lookup
 * of a format by codec, stem and folder names, and the rename target of a subtitle that follows
 * its video.
 */
#include "app/subtitles/files/sidecar_name_grammar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

struct NameCase {
    QString name;
    // The stem of the video, when known. It decides whether a number is a copy number:
    // Movie.2.en.srt has copy number 2 next to "Movie", but without a video the stem is Movie.2.
    std::optional<QString> videoStem;
    QString facts;  // text form
};

// Tags are taken from the end of the name: Movie.forced.en.srt gives up "en", and "forced" then
// stays in the stem. Language codes are shortened, so ENG becomes en, but "hi" is read as a flag
// and Hindi needs "hin". A code the grammar does not know, such as swa, stays in the stem. Copy
// numbers start at 2, so the 1 in Movie.1.en.srt is part of the stem, while 007 is read as 7.
TEST(SidecarNameGrammar, ParsesNamesAsTheGrammarSays) {
    const std::optional<QString> none;
    const std::vector<NameCase> cases{
        {u"Movie.en.forced.srt"_s, none,
         u"stem: Movie, language: en, flags: [forced], copyIndex: null, extension: .srt"_s},
        {u"Movie.forced.en.srt"_s, none,
         u"stem: Movie.forced, language: en, flags: [], copyIndex: null, extension: .srt"_s},
        {u"/media/TV/Movie.ENG.SDH.Forced.SRT"_s, none,
         u"stem: Movie, language: en, flags: [forced, sdh], copyIndex: null, extension: .srt"_s},
        {u"Movie.hi.srt"_s, none, u"stem: Movie, language: null, flags: [hi], copyIndex: null, extension: .srt"_s},
        {u"Movie.hin.srt"_s, none, u"stem: Movie, language: hi, flags: [], copyIndex: null, extension: .srt"_s},
        {u"Movie English.srt"_s, none, u"stem: Movie, language: en, flags: [], copyIndex: null, extension: .srt"_s},
        {u"MovieEnglish.srt"_s, none, u"stem: Movie, language: en, flags: [], copyIndex: null, extension: .srt"_s},
        {u"Movie_en.srt"_s, none, u"stem: Movie_en, language: null, flags: [], copyIndex: null, extension: .srt"_s},
        {u"Movie.swa.srt"_s, none, u"stem: Movie.swa, language: null, flags: [], copyIndex: null, extension: .srt"_s},
        {u"Movie__Title English.srt"_s, none,
         u"stem: Movie.Title, language: en, flags: [], copyIndex: null, extension: .srt"_s},
        {u"Movie.2.en.srt"_s, u"Movie"_s, u"stem: Movie, language: en, flags: [], copyIndex: 2, extension: .srt"_s},
        {u"movie.en.forced.007.srt"_s, u"Movie"_s,
         u"stem: movie, language: en, flags: [forced], copyIndex: 7, extension: .srt"_s},
        {u"Movie.1.en.srt"_s, u"Movie"_s,
         u"stem: Movie.1, language: en, flags: [], copyIndex: null, extension: .srt"_s},
        {u"Movie.2.en.srt"_s, none, u"stem: Movie.2, language: en, flags: [], copyIndex: null, extension: .srt"_s},
        {u".hidden"_s, none, u"stem: .hidden, language: null, flags: [], copyIndex: null, extension: "_s},
        {u"Show.sdh.sdh.srt"_s, none,
         u"stem: Show, language: null, flags: [sdh, sdh], copyIndex: null, extension: .srt"_s},
        {u"back\\slash.fr.srt"_s, none,
         u"stem: back\\slash, language: fr, flags: [], copyIndex: null, extension: .srt"_s},
    };
    for (const NameCase& c : cases) {
        // Comparing one text checks all the facts at once, including the order of the flags, and a
        // failure shows the whole result.
        EXPECT_EQ(textForm(parseSubtitleName(c.name, c.videoStem)), u"SubtitleNameFacts("_s + c.facts + u')')
            << c.name.toStdString();
    }
}

TEST(SidecarNameGrammar, RebuildsAndBuildsNames) {
    // The rebuilt name uses the parsed facts and not the old spelling, so "eng" comes back as
    // "en".
    EXPECT_EQ(sidecarNameForStem(parseSubtitleName(u"Movie.eng.forced.srt"_s), u"New"_s), u"New.en.forced.srt"_s);
    EXPECT_EQ(sidecarNameForStem(parseSubtitleName(u"Show.3.de.sdh.ass"_s, u"Show"_s), u"Other"_s),
              u"Other.3.de.sdh.ass"_s);
    // Movie.srt has no language, flag or copy number to carry over, so there is no name to build.
    EXPECT_EQ(sidecarNameForStem(parseSubtitleName(u"Movie.srt"_s), u"New"_s), std::nullopt);

    const QString video = u"/tv/Show.mkv"_s;
    // The language is trimmed and lowercased first. The kodi style then writes three letters (en
    // becomes eng, fa becomes per) where plex_standard keeps two. A code without a longer form,
    // such as xx, is written as it is. Copy number 1 is left out of the name, while 3 goes right
    // after the stem.
    EXPECT_EQ(buildSidecarName(1, true, u"srt"_s, u" EN "_s, u"kodi"_s, video), u"Show.eng.forced.srt"_s);
    EXPECT_EQ(buildSidecarName(1, true, u"srt"_s, u" EN "_s, u"plex_standard"_s, video), u"Show.en.forced.srt"_s);
    EXPECT_EQ(buildSidecarName(3, true, u"srt"_s, QString(), u"kodi"_s, video), u"Show.3.forced.srt"_s);
    EXPECT_EQ(buildSidecarName(1, false, u"srt"_s, u"fa"_s, u"kodi"_s, video), u"Show.per.srt"_s);
    EXPECT_EQ(buildSidecarName(1, false, u"srt"_s, u"xx"_s, u"kodi"_s, video), u"Show.xx.srt"_s);
    EXPECT_EQ(buildSidecarName(1, false, u"srt"_s, u"pt-BR"_s, u"plex_standard"_s, video), u"Show.pt-br.srt"_s);
}

// Tags from a container are outside input: none may change the folder or
// the shape of the name.
TEST(SidecarNameGrammar, HostileLanguagesNeverLeaveTheName) {
    const QString video = u"/tv/Show.mkv"_s;
    // The entries break the rule in different ways: path separators, a zero character, dots, a
    // part of 12 characters and a leading hyphen. The literal operator receives the length, so the
    // zero character stays inside the string and does not end it.
    for (const QString& hostile :
         {u"../x"_s, u"a/b"_s, u"e\0n"_s, u".."_s, u"en.forced"_s, u"toolongpart1"_s, u"-en"_s}) {
        EXPECT_FALSE(isSafeLanguageTag(hostile)) << hostile.toStdString();
        EXPECT_EQ(languageOrUnd(hostile), u"und"_s) << hostile.toStdString();
        EXPECT_EQ(buildSidecarName(1, false, u"srt"_s, hostile, u"plex_standard"_s, video), u"Show.und.srt"_s);
        // Here a refused tag is ignored and not replaced by "und": the "en" from the old file name
        // is kept.
        const auto related =
            relatedSubtitleTarget(u"/tv/New"_s, u"/tv/Old.en.srt"_s, u"subtitle_of"_s, {{u"language"_s, hostile}});
        ASSERT_TRUE(related.has_value());
        EXPECT_EQ(related->targetPath, u"/tv/New.en.srt"_s) << hostile.toStdString();
    }
    EXPECT_EQ(languageOrUnd(std::nullopt), u"und"_s);
    EXPECT_EQ(languageOrUnd(u"   "_s), u"und"_s);
    // Trimming and lowercasing are all that happens to a good tag; "eng" is not shortened to "en"
    // here.
    EXPECT_EQ(languageOrUnd(u" ENG "_s), u"eng"_s);
}

class FreeSidecarNameTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    void put(const QString& name) const {
        QFile file(path(name));
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(FreeSidecarNameTest, SkipsFilesFoldersAndLinks) {
    const QString video = path(u"Show.mkv"_s);
    // The call returns a full path and creates nothing, so the name counts as taken only after
    // put() makes the file.
    EXPECT_EQ(freeSidecarName(u"srt"_s, u"en"_s, video), path(u"Show.en.srt"_s));
    put(u"Show.en.srt"_s);
    EXPECT_EQ(freeSidecarName(u"srt"_s, u"en"_s, video), path(u"Show.2.en.srt"_s));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Show.2.en.srt"_s));
    // The link points to nothing, and a check that follows links would call the name free. The
    // search has to see the link itself, so together with the folder for copy 2 it pushes the
    // answer to copy 4.
    ASSERT_TRUE(QFile::link(path(u"nowhere"_s), path(u"Show.3.en.srt"_s)));
    EXPECT_EQ(freeSidecarName(u"srt"_s, u"en"_s, video), path(u"Show.4.en.srt"_s));
    // Letter case tells names apart here.
    put(u"show.en.forced.srt"_s);
    EXPECT_EQ(freeSidecarName(u"srt"_s, u"EN"_s, video, true), path(u"Show.en.forced.srt"_s));
}

TEST_F(FreeSidecarNameTest, RefusesClearlyWhenFullOrTooLong) {
    const QString video = path(u"Full.mkv"_s);
    put(u"Full.srt"_s);
    // Full.srt counts as copy 1, so this loop uses up the numbers 2 to 999, the last one the
    // search tries. The names have no language part because the call below passes an empty
    // language.
    for (int n = 2; n <= 999; ++n) put(u"Full.%1.srt"_s.arg(n));
    const auto full = freeSidecarName(u"srt"_s, QString(), video);
    ASSERT_FALSE(full.has_value());
    EXPECT_EQ(full.error(), u"There are too many subtitles called Full.mkv already."_s);

    // A 240-byte stem still fits with ".eng.forced.srt" (255 bytes) and the
    // name can be created; five more bytes are refused in words.
    const auto fits = freeSidecarName(u"srt"_s, u"eng"_s, path(QString(240, u'a') + u".mkv"_s), true);
    ASSERT_TRUE(fits.has_value());
    QFile created(*fits);
    // NewOnly fails when the file exists, so opening shows both that the name was free and that
    // the file system accepts its length.
    EXPECT_TRUE(created.open(QIODevice::NewOnly)) << created.errorString().toStdString();
    // 245 bytes of stem and 15 of ".eng.forced.srt" make 260, over the limit of 255.
    const QString longVideo = path(QString(245, u'a') + u".mkv"_s);
    const auto tooLong = freeSidecarName(u"srt"_s, u"eng"_s, longVideo, true);
    ASSERT_FALSE(tooLong.has_value());
    EXPECT_TRUE(tooLong.error().contains(u"longer than the file system allows"_s)) << tooLong.error().toStdString();
}

TEST(SidecarNameGrammar, CodecFormatsStemsAndFolders) {
    // Codec names match in any letter case. mov_text gets the same extension as SubRip but is the
    // one case here with the flag set, and a codec without a sidecar format gives nothing.
    EXPECT_EQ(sidecarFormatForCodec(u"SubRip"_s), (SidecarFormat{false, u"srt"_s}));
    EXPECT_EQ(sidecarFormatForCodec(u"ssa"_s), (SidecarFormat{false, u"ass"_s}));
    EXPECT_EQ(sidecarFormatForCodec(u"webvtt"_s), (SidecarFormat{false, u"vtt"_s}));
    EXPECT_EQ(sidecarFormatForCodec(u"hdmv_pgs_subtitle"_s), (SidecarFormat{false, u"sup"_s}));
    EXPECT_EQ(sidecarFormatForCodec(u"mov_text"_s), (SidecarFormat{true, u"srt"_s}));
    EXPECT_EQ(sidecarFormatForCodec(u"dvd_subtitle"_s), std::nullopt);

    // Letter case is ignored, but a dot must follow the stem: the bare stem does not continue
    // itself, and "Shows" is a different word.
    EXPECT_TRUE(continuesStem(u"SHOW.nfo"_s, u"show"_s));
    EXPECT_FALSE(continuesStem(u"Show"_s, u"show"_s));
    EXPECT_FALSE(continuesStem(u"Shows.nfo"_s, u"show"_s));

    // The name is trimmed and compared without letter case, but as a whole word, so the singular
    // form does not count.
    EXPECT_TRUE(isSubtitleFolderName(u" Subs "_s));
    EXPECT_TRUE(isSubtitleFolderName(u"SUBTITLES"_s));
    EXPECT_FALSE(isSubtitleFolderName(u"subtitle"_s));
}

TEST(SidecarNameGrammar, RelatedSubtitleFollowsItsVideo) {
    const auto kind = u"subtitle_of"_s;
    // The first argument is the new video path without its extension; the tags of the old subtitle
    // name are appended to it.
    const auto plain = relatedSubtitleTarget(u"/tv/New"_s, u"/tv/Old.en.forced.srt"_s, kind, {});
    EXPECT_EQ(plain, (RelatedSubtitleRename{u"/tv/Old.en.forced.srt"_s, u"/tv/New.en.forced.srt"_s, kind,
                                            u"language: en, forced"_s}));
    // A usable language in the details wins over the one in the file name, after trimming and
    // lowercasing.
    EXPECT_EQ(relatedSubtitleTarget(u"/tv/New"_s, u"/tv/Old.en.srt"_s, kind, {{u"language"_s, u" DE "_s}})->targetPath,
              u"/tv/New.de.srt"_s);
    // The forced flag comes from the name of the parent folder here, since the file name has none.
    // The target still lies beside the new video and not in that folder.
    EXPECT_EQ(relatedSubtitleTarget(u"/tv/New"_s, u"/tv/Show.Forced.Cut/Old.en.srt"_s, kind, {})->targetPath,
              u"/tv/New.en.forced.srt"_s);
    EXPECT_EQ(relatedSubtitleTarget(u"/tv/New"_s, u"/tv/Old.srt"_s, kind, {{u"forced"_s, true}})->targetPath,
              u"/tv/New.forced.srt"_s);
    // Only a real boolean sets the flag. The text "yes" is ignored, which leaves neither a tag nor
    // a note.
    const auto bare = relatedSubtitleTarget(u"/tv/New"_s, u"/tv/Old.srt"_s, kind, {{u"forced"_s, u"yes"_s}});
    EXPECT_EQ(bare->targetPath, u"/tv/New.srt"_s);
    EXPECT_EQ(bare->note, std::nullopt);
    // A subtitle path without an extension gives no target.
    EXPECT_EQ(relatedSubtitleTarget(u"/tv/New"_s, u"/tv/Old"_s, kind, {}), std::nullopt);
}

}  // namespace
}  // namespace vlx
