/*
 * Checks, one table row per run, which route pictureRouteOfPath picks for a path: shown directly,
 * handed to ffmpeg, or none. The paths are plain text and the test creates no files for them.
 */
#include "app/core/picture_formats.h"

#include <gtest/gtest.h>

namespace {

using vlx::PictureRoute;

struct PictureFormatCase {
    const char* path;
    PictureRoute route;
};

class PictureFormatRoute : public ::testing::TestWithParam<PictureFormatCase> {};

TEST_P(PictureFormatRoute, FollowsTheExtensionInAnyCase) {
    EXPECT_EQ(vlx::pictureRouteOfPath(QString::fromUtf8(GetParam().path)), GetParam().route);
}

// The last rows fix what counts as an extension: "jpg" without a dot is a plain name, the ".jpg"
// of a folder does not carry over to the file in it, and a name that is nothing but ".jpg" has
// none. "JPG" and "HEIC" cover upper case.
INSTANTIATE_TEST_SUITE_P(Table, PictureFormatRoute,
                         ::testing::Values(PictureFormatCase{"/p/a.JPG", PictureRoute::direct},
                                           PictureFormatCase{"/p/a.jpeg", PictureRoute::direct},
                                           PictureFormatCase{"/p/a.webp", PictureRoute::direct},
                                           PictureFormatCase{"/p/a.ico", PictureRoute::direct},
                                           PictureFormatCase{"/p/a.HEIC", PictureRoute::ffmpeg},
                                           PictureFormatCase{"/p/a.tif", PictureRoute::ffmpeg},
                                           PictureFormatCase{"/p/a.avif", PictureRoute::ffmpeg},
                                           PictureFormatCase{"/p/a.mkv", PictureRoute::none},
                                           PictureFormatCase{"/p/jpg", PictureRoute::none},
                                           PictureFormatCase{"/p.jpg/photo", PictureRoute::none},
                                           PictureFormatCase{"/p/.jpg", PictureRoute::none}));

}  // namespace
