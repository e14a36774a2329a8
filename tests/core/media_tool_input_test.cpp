// The one way a file goes into ffmpeg and ffprobe, run against the real tools
// on small generated clips whose names read as options, protocols or web
// addresses when handed over as they are.

#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"
#include "tests/support/loopback_http_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Relative names are the ones a tool can misread, so the folder of the clips
// is the current folder while a test runs.
class MediaToolInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    // A fifth of a second of sound in Matroska whose title is `title`.
    void makeClip(const QString& name, const QString& title) const {
        const QString target = QDir(folder_.path()).absoluteFilePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        const ProcessResult made = ProcessRunner().run(ProcessRequest(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=0.2"),
             QStringLiteral("-metadata"), QStringLiteral("title=") + title, QStringLiteral("-f"),
             QStringLiteral("matroska"), QStringLiteral("file:") + target},
            60s));
        ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();
    }

    // The title ffprobe reads from the input, or its error text.
    static QString titleByFfprobe(const QString& name) {
        const ProcessResult read = ProcessRunner().run(
            ProcessRequest(QStringLiteral("ffprobe"),
                           QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                       QStringLiteral("format_tags=title"), QStringLiteral("-of"),
                                       QStringLiteral("default=noprint_wrappers=1:nokey=1")} +
                               localInput(name),
                           30s));
        return read.succeeded() ? QString::fromUtf8(read.standardOutput).trimmed()
                                : QString::fromUtf8(read.standardError).trimmed();
    }

    // The title line of the metadata ffmpeg reads from the input, or its error text.
    static QString titleByFfmpeg(const QString& name) {
        const ProcessResult read = ProcessRunner().run(ProcessRequest(
            QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error")} + localInput(name) +
                QStringList{QStringLiteral("-f"), QStringLiteral("ffmetadata"), QStringLiteral("-")},
            30s));
        if (!read.succeeded()) return QString::fromUtf8(read.standardError).trimmed();
        for (const QString& line : QString::fromUtf8(read.standardOutput).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("title="))) return line.mid(6);
        }
        return {};
    }

    QStringList folderListing() const {
        QStringList names;
        QDirIterator it(folder_.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) names << it.next();
        names.sort();
        return names;
    }

    QTemporaryDir folder_;
    QString previous_ = QDir::currentPath();
};

TEST_F(MediaToolInput, EachNameThatReadsAsAnOptionOrAProtocolReachesTheToolsAsItsOwnFile) {
    // What "concat:a|b.mkv" would read as a protocol.
    makeClip(QStringLiteral("a"), QStringLiteral("decoy a"));
    makeClip(QStringLiteral("b.mkv"), QStringLiteral("decoy b"));
    const QStringList hostile{QStringLiteral("-y.mkv"), QStringLiteral("http:x.mkv"), QStringLiteral("concat:a|b.mkv"),
                              QStringLiteral("it's: a 'film'.mkv"), QStringLiteral("sub:dir/-i.mkv")};
    for (const QString& name : hostile) makeClip(name, QStringLiteral("clip ") + name);
    const QStringList before = folderListing();

    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        const std::string expected = "clip " + name.toStdString();
        EXPECT_EQ(titleByFfprobe(name).toStdString(), expected);
        EXPECT_EQ(titleByFfmpeg(name).toStdString(), expected);
    }
    EXPECT_EQ(folderListing(), before);
}

// The picture's width as ffprobe reads it, or its error text.
QString pictureWidthByFfprobe(const QString& name) {
    const ProcessResult read = ProcessRunner().run(
        ProcessRequest(QStringLiteral("ffprobe"),
                       QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                   QStringLiteral("stream=width"), QStringLiteral("-of"),
                                   QStringLiteral("default=noprint_wrappers=1:nokey=1")} +
                           localInput(name),
                       30s));
    return QString::fromUtf8(read.succeeded() ? read.standardOutput : read.standardError).trimmed();
}

// A picture `width` pixels wide, written as `encoding` and moved to `name`:
// ffmpeg itself would read a pattern in the name it writes.
void writePictureAs(const QString& name, int width, const QString& encoding) {
    const QString made = QDir::current().absoluteFilePath(QStringLiteral("made.") + encoding);
    const ProcessResult result = ProcessRunner().run(ProcessRequest(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=%1x32").arg(width),
         QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-update"), QStringLiteral("1"),
         QStringLiteral("-y"), made},
        60s));
    ASSERT_TRUE(result.succeeded()) << result.standardError.toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(name).absolutePath()));
    ASSERT_TRUE(QDir().rename(made, name));
}

TEST_F(MediaToolInput, APictureWhoseNameReadsAsAPatternIsReadAsItself) {
    const struct {
        const char* name;
        const char* sibling;  // what the name would read as a sequence or wildcard
        const char* encoding;
    } cases[] = {
        {"100%done.jpg", "1002one.jpg", "jpg"},
        {"scan%03d.png", "scan001.png", "png"},
        {"take%d/still.jpg", "take1/still.jpg", "jpg"},
        // A JPEG saved as ".png" is still read by its first bytes.
        {"camera.png", "", "jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.sibling) writePictureAs(QString::fromUtf8(c.sibling), 48, QString::fromLatin1(c.encoding));
        writePictureAs(QString::fromUtf8(c.name), 80, QString::fromLatin1(c.encoding));
        EXPECT_EQ(pictureWidthByFfprobe(QString::fromUtf8(c.name)).toStdString(), "80");
    }
}

TEST_F(MediaToolInput, ANameThatReadsAsAWebAddressOpensNoConnection) {
    std::atomic<int> requests = 0;
    test::LoopbackHttpServer server;
    server.create().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.status = 404;
    });
    ASSERT_TRUE(server.listen());
    // "http:/127.0.0.1:<port>/x.mkv" is a folder "http:", one inside it named
    // after the server's address, and a clip in that.
    const QString name = QStringLiteral("http:/") + server.baseUrl().mid(7) + QStringLiteral("/x.mkv");
    makeClip(name, QStringLiteral("local clip"));

    EXPECT_EQ(titleByFfprobe(name).toStdString(), "local clip");
    EXPECT_EQ(titleByFfmpeg(name).toStdString(), "local clip");
    EXPECT_EQ(requests.load(), 0);
}

}  // namespace
}  // namespace vlx
