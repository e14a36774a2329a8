#pragma once

// Names written the many ways people write them, each with the keys a person would read from
// it: the kind guessed (when no type is given), the show or film title, season, episodes,
// episode title, year. A key left out of a case is not checked. The tables are shared with the
// check that the names the naming presets propose read back the same.

#include <ostream>
#include <vector>

namespace vlx::name_forms {

struct NameFormCase {
    const char* type;  // "" lets the entry guess the kind
    const char* path;
    const char* expected;  // the keys to check, as JSON
};

inline void PrintTo(const NameFormCase& c, std::ostream* os) {
    *os << c.path;
}

// clang-format off

// Daily and long-running shows number their seasons by year.
inline const std::vector<NameFormCase> kYearSeasons{
    {"", "/dl/Night Desk S2011E04 Rooftops.mkv",
     R"j({"type":"TV","showName":"Night Desk","s":2011,"e":4,"candidateTitle":"Rooftops","year":null})j"},
    {"", "/dl/Night.Desk.2011x04.Rooftops.720p.HDTV.mkv",
     R"j({"type":"TV","showName":"Night Desk","s":2011,"e":4,"candidateTitle":"Rooftops"})j"},
    {"", "/dl/Night Desk - S2011xE04.mkv", R"j({"type":"TV","showName":"Night Desk","s":2011,"e":4})j"},
    {"", "/tv/Night Desk/Season 2011/Night.Desk.S2011E23-E24-E26.mkv",
     R"j({"type":"TV","showName":"Night Desk","s":2011,"e":23,"eEnd":26,"allEpisodes":[23,24,26]})j"},
    {"", "/media/TV Shows/Night Desk/Season 2011/05 - Guest.mkv",
     R"j({"type":"TV","showName":"Night Desk","s":2011,"e":5,"candidateTitle":"Guest"})j"},
    // A year before the marker stays the year; a resolution is never a season.
    {"", "/dl/Night.Desk.2012.S03E04.mkv", R"j({"type":"TV","showName":"Night Desk","s":3,"e":4,"year":"2012"})j"},
    {"", "/dl/Panel Show 1920x1080.mkv", R"j({"type":"Movie"})j"},
    {"TV", "/dl/Panel Show 2048x858.mkv", R"j({"s":null,"e":null})j"},
};

// Several episodes in one file: every one kept, the first as the episode.
inline const std::vector<NameFormCase> kMultiEpisodes{
    {"", "/dl/Harbor Lights S01E01E02.mkv",
     R"j({"type":"TV","showName":"Harbor Lights","s":1,"e":1,"eEnd":2,"allEpisodes":[1,2]})j"},
    {"", "/dl/Harbor Lights S02E05-E07 Title.mkv",
     R"j({"type":"TV","s":2,"e":5,"eEnd":7,"allEpisodes":[5,7],"candidateTitle":"Title"})j"},
    {"", "/dl/Harbor.Lights.1x03x04x15.mkv",
     R"j({"type":"TV","showName":"Harbor Lights","s":1,"e":3,"eEnd":15,"allEpisodes":[3,4,15]})j"},
    {"", "/dl/Harbor Lights 1x03-04-15.mkv",
     R"j({"type":"TV","showName":"Harbor Lights","s":1,"e":3,"eEnd":15,"allEpisodes":[3,4,15],"candidateTitle":""})j"},
    {"", "/dl/Harbor Lights 1x03 - x04 - x15 - Title.mkv",
     R"j({"type":"TV","showName":"Harbor Lights","s":1,"e":3,"eEnd":15,"allEpisodes":[3,4,15],"candidateTitle":"Title"})j"},
    {"", "/dl/Harbor Lights 1x03 - 1x04.mkv", R"j({"type":"TV","s":1,"e":3,"eEnd":4,"allEpisodes":[3,4]})j"},
    {"", "/dl/Harbor Lights 3x11x12x13 Title.mkv",
     R"j({"type":"TV","s":3,"e":11,"eEnd":13,"allEpisodes":[11,12,13],"candidateTitle":"Title"})j"},
    {"", "/dl/Harbor.Lights.S01E01+E02.mkv", R"j({"type":"TV","showName":"Harbor Lights","e":1,"eEnd":2})j"},
    {"", "/dl/Harbor Lights S01E01 & S01E02 - Title.mkv",
     R"j({"type":"TV","s":1,"e":1,"eEnd":2,"candidateTitle":"Title"})j"},
    {"", "/dl/Harbor.Lights.S01E01-S01E02.720p.mkv", R"j({"type":"TV","e":1,"eEnd":2,"candidateTitle":""})j"},
    // A lone number far past the episode is still the title's, not a range.
    {"", "/dl/Harbor.Lights.S01E01-12.mkv", R"j({"type":"TV","e":1,"eEnd":null,"candidateTitle":"12"})j"},
};

// Anime and fansub releases: the group tag and the checksum are never the title; the number
// after the title counts episodes from the first.
inline const std::vector<NameFormCase> kAnime{
    {"", "/dl/[Kumo] Starfall Academy - 01 [1080p][A1B2C3D4].mkv",
     R"j({"type":"TV","showName":"Starfall Academy","s":1,"e":1,"candidateTitle":""})j"},
    {"", "/dl/[Kumo]_Starfall_Academy_-_07v2_[720p][DEADBEEF].mkv",
     R"j({"type":"TV","showName":"Starfall Academy","e":7,"candidateTitle":""})j"},
    {"", "/dl/[Kumo] Starfall Academy - 12 [C0FFEE12].mkv",
     R"j({"type":"TV","showName":"Starfall Academy","e":12,"candidateTitle":""})j"},
    {"", "/anime/Starfall Academy/Starfall Academy 14 (DVD).mkv",
     R"j({"type":"TV","showName":"Starfall Academy","s":1,"e":14})j"},
    {"TV", "/dl/Starfall Academy - 07 [720p].mkv", R"j({"showName":"Starfall Academy","e":7,"candidateTitle":""})j"},
    {"", "/dl/Starfall Academy Episode 366v2.mkv", R"j({"type":"TV","showName":"Starfall Academy","e":366})j"},
    {"", "/dl/[Kumo] Long Road - 1015 [1080p].mkv", R"j({"type":"TV","showName":"Long Road","s":1,"e":1015})j"},
    {"", "/dl/Long Road - S01E1015 - Harbour.mkv",
     R"j({"type":"TV","showName":"Long Road","s":1,"e":1015,"candidateTitle":"Harbour"})j"},
    {"", "/dl/01 - Starfall Academy [BD].mkv", R"j({"type":"TV","showName":"Starfall Academy","e":1})j"},
    {"", "/dl/[Kumo] Starfall Academy 2nd Season - 05 [1080p].mkv",
     R"j({"type":"TV","showName":"Starfall Academy","s":2,"e":5})j"},
    {"", "/dl/[Kumo] Starfall Academy (2019) [1080p].mkv",
     R"j({"type":"Movie","showName":"Starfall Academy","year":"2019"})j"},
    // A bracketed title with nothing after it stays the title; a sequel number before the
    // film's year is no episode; a date's numbers are no absolute episode.
    {"", "/dl/[REC] (2007).mkv", R"j({"type":"Movie","showName":"(REC)","year":"2007"})j"},
    {"TV", "/dl/Film Title 2 (1995).mkv", R"j({"e":null})j"},
    {"TV", "/dl/Daily Show 2024 03 01.mkv", R"j({"showName":"Daily Show","e":null})j"},
};

// A bare number after the title: three or four digits are season and episode.
inline const std::vector<NameFormCase> kBareNumbers{
    {"", "/dl/Copper.Creek.117.hdtv.avi",
     R"j({"type":"TV","showName":"Copper Creek","s":1,"e":17,"candidateTitle":""})j"},
    {"", "/dl/Copper Creek 0307.avi", R"j({"type":"TV","showName":"Copper Creek","s":3,"e":7})j"},
    {"", "/dl/Copper.Creek.307.avi", R"j({"type":"TV","showName":"Copper Creek","s":3,"e":7})j"},
    {"", "/dl/Copper.Creek.1012.pdtv.avi", R"j({"type":"TV","showName":"Copper Creek","s":10,"e":12})j"},
    {"", "/dl/Copper Creek 14 of 21 Wild Horses.avi",
     R"j({"type":"TV","showName":"Copper Creek","s":1,"e":14,"candidateTitle":"Wild Horses"})j"},
    {"", "/dl/Copper.Creek.3of6.Lost.Valley.mkv",
     R"j({"type":"TV","showName":"Copper Creek","e":3,"candidateTitle":"Lost Valley"})j"},
    // Film titles that end in a number stay films.
    {"", "/dl/Room 237.mkv", R"j({"type":"Movie","showName":"Room 237"})j"},
    {"", "/dl/Copper Creek 1999.mkv", R"j({"type":"Movie","showName":"Copper Creek","year":"1999"})j"},
    {"", "/dl/101 Puppies.mkv", R"j({"type":"Movie","showName":"101 Puppies"})j"},
};

// Season packs: a season and no episode; the title stops before the season words.
inline const std::vector<NameFormCase> kSeasonPacks{
    {"", "/dl/Copper Creek Season 2 Complete.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":2,"e":null,"candidateTitle":""})j"},
    {"", "/dl/Copper Creek Seasons 1 & 2.mkv", R"j({"type":"TV","showName":"Copper Creek","s":1,"e":null})j"},
    {"", "/dl/Copper Creek Season 1-3.mkv", R"j({"type":"TV","showName":"Copper Creek","s":1,"e":null})j"},
    {"", "/dl/Copper Creek Season 2of5.mkv", R"j({"type":"TV","showName":"Copper Creek","s":2,"e":null})j"},
    {"", "/dl/Copper.Creek.S02.Complete.720p.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":2,"e":null,"candidateTitle":""})j"},
    {"", "/dl/Copper Creek Complete Season 3.mkv", R"j({"type":"TV","showName":"Copper Creek","s":3})j"},
    // An episode after its season word is still read, with or without a dash.
    {"", "/dl/Copper Creek Season 2 Episode 5.mkv", R"j({"type":"TV","showName":"Copper Creek","s":2,"e":5})j"},
    {"", "/dl/Copper Creek Season 2-07.mkv", R"j({"type":"TV","showName":"Copper Creek","s":2,"e":7})j"},
};

// Extras and specials: season 0 for specials, "extra" for bonus material; the show's name stops
// before them.
inline const std::vector<NameFormCase> kExtras{
    {"", "/dl/Copper Creek S01Extras.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":1,"e":null,"extra":true})j"},
    {"", "/dl/Copper Creek -x02-Gag Reel.mkv",
     R"j({"type":"TV","showName":"Copper Creek","e":2,"candidateTitle":"Gag Reel","extra":true})j"},
    {"", "/dl/Copper Creek S02E03 Deleted Scenes.mkv",
     R"j({"type":"TV","s":2,"e":3,"candidateTitle":"Deleted Scenes","extra":true})j"},
    {"", "/tv/Copper Creek/Copper Creek - Behind the Scenes.mkv",
     R"j({"type":"TV","showName":"Copper Creek","e":null,"extra":true})j"},
    {"", "/dl/Copper Creek - e01 - Pilot.mkv",
     R"j({"type":"TV","showName":"Copper Creek","e":1,"candidateTitle":"Pilot","extra":null})j"},
    {"", "/dl/Copper Creek S00 Pilot.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":0,"e":null,"candidateTitle":"Pilot"})j"},
    {"", "/dl/Copper.Creek.S00E03.Making.Of.mkv",
     R"j({"type":"TV","s":0,"e":3,"candidateTitle":"Making Of","extra":null})j"},
    // A codec is never an extra's number.
    {"", "/dl/Copper.Creek.S01E04.720p.x264-GRP.mkv", R"j({"type":"TV","s":1,"e":4,"candidateTitle":""})j"},
};

// Words of a release's details never stay in a title: languages and dubs, editions and cuts,
// 3D, PAL and NTSC, formats, site tags.
inline const std::vector<NameFormCase> kJunkWords{
    {"", "/dl/Red Harbour 2004 FRENCH DVDRip XviD.avi", R"j({"type":"Movie","showName":"Red Harbour","year":"2004"})j"},
    {"", "/dl/Red.Harbour.FRENCH.2004.DVDRip.XviD-GRP.avi", R"j({"type":"Movie","showName":"Red Harbour","year":"2004"})j"},
    {"", "/dl/Red.Harbour.German.DL.1080p.BluRay.mkv", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red.Harbour.MULTI.VFF.1080p.mkv", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red Harbour VOSTFR.mkv", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red Harbour ENG sub FR.avi", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red Harbour Dual 720p.mkv", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red Harbour Fr-Eng.avi", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red Harbour Criterion Edition.mkv", R"j({"type":"Movie","showName":"Red Harbour","edition":"Criterion"})j"},
    {"", "/dl/Red Harbour Director Cut 1999.mkv",
     R"j({"type":"Movie","showName":"Red Harbour","year":"1999","edition":"Director Cut"})j"},
    {"", "/dl/Red Harbour Unrated.mkv", R"j({"type":"Movie","showName":"Red Harbour","edition":"Unrated"})j"},
    {"", "/dl/Red.Harbour.Special.Edition.2001.mkv",
     R"j({"type":"Movie","showName":"Red Harbour","edition":"Special Edition"})j"},
    {"", "/dl/Red Harbour Edition Collector.mkv", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red Harbour 3D.mkv", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red Harbour PAL.mkv", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red Harbour NTSC DVD.mkv", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red.Harbour.DVDivX-GRP.avi", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/Red.Harbour.2004.720p.BluRay.x264-[site.org].mkv",
     R"j({"type":"Movie","showName":"Red Harbour","year":"2004"})j"},
    {"", "/dl/Red Harbour [www.site.com].avi", R"j({"type":"Movie","showName":"Red Harbour"})j"},
    {"", "/dl/www.site.com - Red Harbour 2004.mkv", R"j({"type":"Movie","showName":"Red Harbour","year":"2004"})j"},
    {"", "/dl/Copper.Creek.S01E02.FRENCH.HDTV.XviD-GRP.avi",
     R"j({"type":"TV","showName":"Copper Creek","candidateTitle":""})j"},
    {"", "/dl/Copper.Creek.VOSTFR.S01E02.Title.mkv",
     R"j({"type":"TV","showName":"Copper Creek","candidateTitle":"Title"})j"},
    {"", "/dl/Copper.Creek.S01E02.www.site.com.mkv", R"j({"type":"TV","showName":"Copper Creek","candidateTitle":""})j"},
    // The same words inside a title stay: a title that is nothing but them keeps its words.
    {"", "/dl/The French Connection DVDRip.avi", R"j({"type":"Movie","showName":"The French Connection"})j"},
    {"", "/dl/Copper Creek - S01E02 - The German Job.mkv", R"j({"type":"TV","candidateTitle":"The German Job"})j"},
    {"", "/dl/The Final Cut (2004).mkv", R"j({"type":"Movie","showName":"The Final Cut","year":"2004"})j"},
    {"", "/dl/Dual (2022).mkv", R"j({"type":"Movie","showName":"Dual","year":"2022"})j"},
    {"", "/dl/My Pal Harvey (1950).mkv", R"j({"type":"Movie","showName":"My Pal Harvey"})j"},
};

// A file named by its release group's code or a hash in a release folder: the title, year and
// episode come from the folder.
inline const std::vector<NameFormCase> kReleaseCodes{
    {"", "/dl/Red.Harbour.1999.DVDRip.XviD-ARW/arw-repack-greenberg.dvdrip.xvid.avi",
     R"j({"type":"Movie","showName":"Red Harbour","year":"1999"})j"},
    {"", "/dl/Red Harbour (1999)/i-smwhr.avi", R"j({"type":"Movie","showName":"Red Harbour","year":"1999"})j"},
    {"", "/dl/Red.Harbour.2009.720p.BluRay/ano-cosmo.720p.mkv",
     R"j({"type":"Movie","showName":"Red Harbour","year":"2009"})j"},
    {"", "/dl/Red.Harbour.2009.720p.BluRay.x264-GRP/3f9a8c21b7e4d05a.mkv",
     R"j({"type":"Movie","showName":"Red Harbour","year":"2009"})j"},
    {"", "/dl/Copper.Creek.S02E05.720p.HDTV.x264-GRP/grp-cc205.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":2,"e":5})j"},
    // A folder that is no release name lends nothing.
    {"", "/dl/Holiday Clips/a1b2c3d4e5f6a7b8.mkv", R"j({"type":"Movie","showName":"a1b2c3d4e5f6a7b8"})j"},
    {"Movie", "/dl/spider-man.mkv", R"j({"showName":"spider-man"})j"},
};

// Country and year qualifiers stay apart from the title; a title filed under its article reads
// in order.
inline const std::vector<NameFormCase> kQualifiers{
    {"", "/tv/The Office (US)/Season 1/The Office (US) - S01E01.mkv",
     R"j({"type":"TV","showName":"The Office (US)","s":1,"e":1})j"},
    {"", "/dl/The.Office.US.S02E03.720p.mkv", R"j({"type":"TV","showName":"The Office (US)","s":2,"e":3})j"},
    {"", "/dl/Skins UK S01E01.mkv", R"j({"type":"TV","showName":"Skins (UK)"})j"},
    {"", "/dl/This.Is.Us.S01E01.mkv", R"j({"type":"TV","showName":"This Is Us"})j"},
    {"", "/dl/Doctor Who (2005) - S01E01.mkv", R"j({"type":"TV","showName":"Doctor Who","year":"2005"})j"},
    {"", "/dl/Doctor.Who.2005.S02E03.mkv", R"j({"type":"TV","showName":"Doctor Who","year":"2005"})j"},
    {"", "/dl/Simpsons, The - S01E01.mkv", R"j({"type":"TV","showName":"The Simpsons","s":1,"e":1})j"},
    {"", "/dl/Office, The (US) 2x03.mkv", R"j({"type":"TV","showName":"The Office (US)","s":2,"e":3})j"},
    {"", "/tv/Simpsons, The/Season 2/05 - Title.mkv", R"j({"type":"TV","showName":"The Simpsons","s":2,"e":5})j"},
    {"", "/dl/Matrix, The (1999).mkv", R"j({"type":"Movie","showName":"The Matrix","year":"1999"})j"},
    {"", "/dl/Crouching Tiger, Hidden Dragon (2000).mkv",
     R"j({"type":"Movie","showName":"Crouching Tiger, Hidden Dragon"})j"},
};

// A release group's code joined to the title by a dash, as scene files are named; a title that
// joins its own first word with a dash keeps it.
inline const std::vector<NameFormCase> kGroupPrefixes{
    {"", "/dl/grp-the.quiet.valley.2010.1080p.bluray.x264.mkv",
     R"j({"type":"Movie","showName":"the quiet valley","year":"2010"})j"},
    {"", "/dl/The.Quiet.Valley.2010.1080p.BluRay.x264-GRP/grp-the.quiet.valley.2010.1080p.bluray.x264.mkv",
     R"j({"type":"Movie","showName":"The Quiet Valley","year":"2010"})j"},
    {"", "/dl/sprnt-silver.coast.2004.720p.web.h264.mkv", R"j({"type":"Movie","showName":"silver coast","year":"2004"})j"},
    {"", "/dl/SPRNT-silver.coast.2004.720p.web.h264.mkv", R"j({"type":"Movie","showName":"silver coast","year":"2004"})j"},
    // Inside the release folder, the folder's own name with the group's code in front.
    {"", "/dl/The.Quiet.Valley.2010.1080p.BluRay.x264-GRP/GRP-The.Quiet.Valley.2010.1080p.BluRay.x264.mkv",
     R"j({"type":"Movie","showName":"The Quiet Valley","year":"2010"})j"},
    {"", "/dl/Copper.Creek.S01E02.720p.HDTV.x264-GRP/GRP-Copper.Creek.S01E02.720p.HDTV.x264.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":1,"e":2})j"},
    {"", "/dl/Spider-Girl.2002.1080p.BluRay-GRP/Spider-Girl.2002.1080p.BluRay.mkv",
     R"j({"type":"Movie","showName":"Spider-Girl","year":"2002"})j"},
    {"", "/dl/grp-copper.creek.s01e02.720p.hdtv.x264.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":1,"e":2,"candidateTitle":""})j"},
    {"", "/dl/spider-girl.2002.720p.bluray.x264.mkv", R"j({"type":"Movie","showName":"spider-girl","year":"2002"})j"},
    {"", "/dl/sci-fi.lane.1999.720p.bluray.mkv", R"j({"type":"Movie","showName":"sci-fi lane","year":"1999"})j"},
    // Without a year and release words after it, a dashed first word is the title's.
    {"", "/dl/well-kept.secrets.mkv", R"j({"type":"Movie","showName":"well-kept secrets"})j"},
    {"", "/dl/Anti-Hero.2011.1080p.BluRay.mkv", R"j({"type":"Movie","showName":"Anti-Hero","year":"2011"})j"},
};

// Release and edition words never stay in a title, wherever they stand: run-together rips,
// scene notes, editions, disc counts, languages.
inline const std::vector<NameFormCase> kReleaseWords{
    {"", "/dl/Silver.Coast.2004.BDRipMux.720p.mkv", R"j({"type":"Movie","showName":"Silver Coast","year":"2004"})j"},
    {"", "/dl/Silver.Coast.BRMux.mkv", R"j({"type":"Movie","showName":"Silver Coast"})j"},
    {"", "/dl/Silver Coast CONVERT 1080p.mkv", R"j({"type":"Movie","showName":"Silver Coast"})j"},
    {"", "/dl/Silver.Coast.STV.2004.DVDRip.mkv", R"j({"type":"Movie","showName":"Silver Coast","year":"2004"})j"},
    {"", "/dl/Silver.Coast.NFOFiX.mkv", R"j({"type":"Movie","showName":"Silver Coast"})j"},
    {"", "/dl/Silver.Coast.READNFO.XviD.avi", R"j({"type":"Movie","showName":"Silver Coast"})j"},
    {"", "/dl/Silver.Coast.THEATRICAL.EDITION.2004.mkv",
     R"j({"type":"Movie","showName":"Silver Coast","year":"2004","edition":"THEATRICAL EDITION"})j"},
    {"", "/dl/Silver.Coast.SE.2004.DVDRip.mkv", R"j({"type":"Movie","showName":"Silver Coast","year":"2004"})j"},
    {"", "/dl/Silver Coast Extended Cut (2004).mkv",
     R"j({"type":"Movie","showName":"Silver Coast","year":"2004","edition":"Extended Cut"})j"},
    {"", "/dl/Silver.Coast.2CD.XviD.avi", R"j({"type":"Movie","showName":"Silver Coast"})j"},
    {"", "/dl/Silver.Coast.iTALiAN.2004.DVDRip.mkv", R"j({"type":"Movie","showName":"Silver Coast","year":"2004"})j"},
    // The same words written as words of a title stay.
    {"", "/dl/The Convert (2019).mkv", R"j({"type":"Movie","showName":"The Convert","year":"2019"})j"},
    {"", "/dl/Que Se Vayan (2010).mkv", R"j({"type":"Movie","showName":"Que Se Vayan","year":"2010"})j"},
};

// A file whose own name says nothing, in a release folder that says everything.
inline const std::vector<NameFormCase> kNamelessFiles{
    {"", "/dl/Silver Coast (2004)/161219_06.mkv", R"j({"type":"Movie","showName":"Silver Coast","year":"2004"})j"},
    {"", "/dl/Silver.Coast.2004.720p.BluRay.x264-GRP/VIDEO_TS-grp.mkv",
     R"j({"type":"Movie","showName":"Silver Coast","year":"2004"})j"},
    {"", "/dl/Silver.Coast.2004.1080p.BluRay.x264-GRP/abcd1234efgh.mkv",
     R"j({"type":"Movie","showName":"Silver Coast","year":"2004"})j"},
    {"", "/dl/Copper.Creek.S01E02.720p.HDTV.x264-GRP/VIDEO_TS-grp.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":1,"e":2})j"},
    {"", "/dl/Copper.Creek.S03E07.1080p.WEB.h264-GRP/20161219_0635.mkv",
     R"j({"type":"TV","showName":"Copper Creek","s":3,"e":7})j"},
    // A name that says something is read as it stands.
    {"", "/dl/Silver Coast (2004)/terminus2.mkv", R"j({"type":"Movie","showName":"terminus2"})j"},
};

// A collection's date or zero-padded running number in front of a film's title.
inline const std::vector<NameFormCase> kLeadingNumbering{
    {"", "/dl/09.03.08.Silver.Coast.1991.DVDRip.mkv", R"j({"type":"Movie","showName":"Silver Coast","year":"1991"})j"},
    {"", "/dl/09-03-2008 Silver Coast 1991.mkv", R"j({"type":"Movie","showName":"Silver Coast","year":"1991"})j"},
    {"", "/dl/03.Silver.Coast.1991.DVDRip.mkv", R"j({"type":"Movie","showName":"Silver Coast","year":"1991"})j"},
    {"Movie", "/dl/03 Silver Coast (1991).mkv", R"j({"showName":"Silver Coast","year":"1991"})j"},
    // A title's own number stays.
    {"", "/dl/12.Angry.Jurors.1957.720p.mkv", R"j({"type":"Movie","showName":"12 Angry Jurors","year":"1957"})j"},
    {"", "/dl/09.03.08.mkv", R"j({"type":"Movie","showName":"09 03 08"})j"},
};

// A fansub group's brackets and an absolute episode number read as an episode without any
// library kind; the brackets after the number never join a title.
inline const std::vector<NameFormCase> kFansubNumbers{
    {"", "/dl/[Grp] Iron Lantern II 06 (720p).mkv",
     R"j({"type":"TV","showName":"Iron Lantern II","s":1,"e":6,"candidateTitle":""})j"},
    {"", "/dl/[Grp]_Iron_Lantern_726_[VOSTFR]_[720p].mp4",
     R"j({"type":"TV","showName":"Iron Lantern","e":726,"candidateTitle":""})j"},
    {"", "/dl/[Grp] Iron Lantern 03 [BD 1080p].mkv",
     R"j({"type":"TV","showName":"Iron Lantern","e":3,"candidateTitle":""})j"},
    {"", "/dl/[Grp] Iron Lantern 12v2.mkv", R"j({"type":"TV","showName":"Iron Lantern","e":12})j"},
    // Without the group's brackets, two digits set apart by dashes are an episode too.
    {"", "/dl/Iron Lantern - 06 - The Long Walk.mkv",
     R"j({"type":"TV","showName":"Iron Lantern","e":6,"candidateTitle":"The Long Walk"})j"},
    {"", "/dl/Iron Lantern - 06.mkv", R"j({"type":"TV","showName":"Iron Lantern","e":6})j"},
    {"", "/dl/Iron Lantern - 2010 - Extended.mkv", R"j({"type":"Movie","showName":"Iron Lantern","year":"2010"})j"},
    // A year or a resolution after the title is no episode.
    {"", "/dl/[Grp] Iron Lantern (2019) [1080p].mkv", R"j({"type":"Movie","showName":"Iron Lantern","year":"2019"})j"},
    {"", "/dl/[Grp] Iron Lantern 2049 [1080p].mkv", R"j({"e":null})j"},
    {"", "/dl/[Grp] Iron Lantern 1080p [x264].mkv", R"j({"type":"Movie"})j"},
};

// A picture size inside a name belongs to neither the show nor the title.
inline const std::vector<NameFormCase> kPictureSizes{
    {"", "/dl/Paper Cartoon 1444x866 The Long Walk.mkv", R"j({"type":"Movie","showName":"Paper Cartoon"})j"},
    {"TV", "/dl/Paper Cartoon 1444x866 The Long Walk.mkv",
     R"j({"showName":"Paper Cartoon","candidateTitle":"The Long Walk","s":null,"e":null})j"},
    {"", "/dl/the.hundred.109.hdtv.mp4", R"j({"type":"TV","showName":"The Hundred","s":1,"e":9})j"},
};

// clang-format on

// Every table above, for checks that run over all of them.
inline const std::vector<const std::vector<NameFormCase>*> kAllTables{
    &kYearSeasons,      &kMultiEpisodes, &kAnime,        &kBareNumbers,   &kSeasonPacks,  &kExtras,
    &kJunkWords,        &kReleaseCodes,  &kQualifiers,   &kGroupPrefixes, &kReleaseWords, &kNamelessFiles,
    &kLeadingNumbering, &kFansubNumbers, &kPictureSizes,
};

}  // namespace vlx::name_forms
