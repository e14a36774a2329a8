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

// clang-format on

}  // namespace vlx::name_forms
