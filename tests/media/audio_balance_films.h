#pragma once

// The films the audio balance tests measure: a library row for a file, and
// real FLAC audio in it whose 2.5 kHz band lies a given level under its
// 150 Hz tone.
#include "app/core/process_runner.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_movies.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace vlx::test {

inline void saveFilmRow(LibraryDatabase& database, const QString& path) {
    LibraryMovie movie;
    movie.filePath = path;
    movie.fileName = QFileInfo(path).fileName();
    movie.extension = QFileInfo(path).suffix();
    movie.title = movie.fileName;
    movie.integrityStatus = QStringLiteral("OK");
    movie.tracksJson = QStringLiteral("{}");
    EXPECT_TRUE(saveLibraryMovie(database, movie));
}

inline void writeBandUnderTone(const QString& path, double bandDbUnder, int seconds) {
    const QString length = QString::number(seconds);
    ProcessRequest request(
        QStringLiteral("/usr/bin/ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=f=150:d=") + length, QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=f=2500:d=") + length, QStringLiteral("-filter_complex"),
         QStringLiteral("[1:a]volume=%1[v];[0:a][v]amix=inputs=2:normalize=0").arg(std::pow(10.0, -bandDbUnder / 20.0)),
         QStringLiteral("-c:a"), QStringLiteral("flac"), path},
        std::chrono::seconds(60));
    EXPECT_TRUE(ProcessRunner().run(request).succeeded()) << path.toStdString();
}

}  // namespace vlx::test
