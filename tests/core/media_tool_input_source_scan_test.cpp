// Every file the program hands to ffmpeg or ffprobe goes in through
// localInput (app/core/media_tool_input.h): the program's sources name the
// tools' input option, the protocol whitelist and the "file:" prefix nowhere
// else. A path handed to ffprobe as a bare argument, without "-i", cannot be
// told from the tool's other arguments by reading the source; that is why every
// probe names its input with the builder's "-i" too.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kBuilder = QStringLiteral("app/core/media_tool_input.cpp");

QString programFolder() {
    // The build names this test folder, tests/core/ of the source tree.
    return QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../.."));
}

struct Literal {
    QString text;         // as written between the quotes
    qsizetype start = 0;  // where its prefix and opening quote begin
    qsizetype end = 0;    // just past its closing quote
};

// The string literals of a C++ source, comments and character literals
// skipped, raw strings read to their own delimiter.
std::vector<Literal> stringLiterals(const QString& source) {
    std::vector<Literal> found;
    const qsizetype size = source.size();
    qsizetype at = 0;
    while (at < size) {
        const QChar c = source[at];
        if (c == u'/' && at + 1 < size && source[at + 1] == u'/') {
            at = source.indexOf(u'\n', at);
            if (at < 0) break;
            continue;
        }
        if (c == u'/' && at + 1 < size && source[at + 1] == u'*') {
            at = source.indexOf(QStringLiteral("*/"), at + 2);
            if (at < 0) break;
            at += 2;
            continue;
        }
        if (c == u'\'') {
            // A digit separator (1'000) is no character literal.
            if (at > 0 && at + 1 < size && source[at - 1].isDigit() && source[at + 1].isDigit()) {
                ++at;
                continue;
            }
            for (++at; at < size && source[at] != u'\''; ++at) {
                if (source[at] == u'\\') ++at;
            }
            ++at;
            continue;
        }
        if (c == u'"') {
            qsizetype start = at;
            while (start > 0 && (source[start - 1].isLetterOrNumber() || source[start - 1] == u'_')) --start;
            const bool raw = at > 0 && source[at - 1] == u'R';
            if (raw) {
                const qsizetype open = source.indexOf(u'(', at);
                const QString closing = u')' + source.mid(at + 1, open - at - 1) + u'"';
                const qsizetype close = source.indexOf(closing, open);
                if (open < 0 || close < 0) break;
                found.push_back({source.mid(open + 1, close - open - 1), start, close + closing.size()});
                at = close + closing.size();
                continue;
            }
            qsizetype end = at + 1;
            while (end < size && source[end] != u'"') {
                if (source[end] == u'\\') ++end;
                ++end;
            }
            found.push_back({source.mid(at + 1, end - at - 1), start, end + 1});
            at = end + 1;
            continue;
        }
        ++at;
    }
    return found;
}

// "-i" that hands the tool no file: looked for in an argument list, or
// naming a source FFmpeg makes itself ("-f lavfi -i sine=...").
bool handsNoFile(const std::vector<Literal>& literals, std::size_t index, const QString& source) {
    static const QRegularExpression lookup(
        QStringLiteral(R"((indexOf|contains|lastIndexOf)\s*\(\s*(QStringLiteral|QLatin1String|QString)?\s*\(?\s*$)"));
    const qsizetype from = index == 0 ? 0 : literals[index - 1].end;
    const QString before = source.mid(from, literals[index].start - from);
    if (lookup.match(before).hasMatch()) return true;
    return index > 0 && literals[index - 1].text == QLatin1String("lavfi");
}

struct Finding {
    QString file;
    int line = 0;
    QString literal;
};

std::vector<Finding> findingsIn(const QString& relativePath, const QString& source) {
    std::vector<Finding> findings;
    const std::vector<Literal> literals = stringLiterals(source);
    for (std::size_t j = 0; j < literals.size(); ++j) {
        const QString& text = literals[j].text;
        const bool input = text == QLatin1String("-i") && !handsNoFile(literals, j, source);
        const bool halfRule = text == QLatin1String("-protocol_whitelist") || text == QLatin1String("file:");
        if (!input && !halfRule) continue;
        const int line = int(source.left(literals[j].start).count(u'\n')) + 1;
        findings.push_back({relativePath, line, text});
    }
    return findings;
}

QString describe(const std::vector<Finding>& findings) {
    QStringList lines;
    for (const Finding& finding : findings) {
        lines << QStringLiteral("%1:%2 \"%3\"").arg(finding.file).arg(finding.line).arg(finding.literal);
    }
    return lines.join(u'\n');
}

TEST(MediaToolInputSourceScan, NoProgramFileHandsTheToolsAFileWithoutTheBuilder) {
    const QDir root(programFolder());
    ASSERT_TRUE(QFileInfo::exists(root.filePath(kBuilder))) << root.path().toStdString();
    std::vector<Finding> findings;
    int scanned = 0;
    QDirIterator it(root.filePath(QStringLiteral("app")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (relative == kBuilder) continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        const std::vector<Finding> found = findingsIn(relative, QString::fromUtf8(file.readAll()));
        findings.insert(findings.end(), found.begin(), found.end());
        ++scanned;
    }
    EXPECT_GT(scanned, 100);
    EXPECT_TRUE(findings.empty()) << describe(findings).toStdString();
}

TEST(MediaToolInputSourceScan, TheScanTellsAHandedFileFromOtherUsesOfTheOption) {
    struct Case {
        const char* source;
        int findings;
    };
    const Case cases[] = {
        {R"(args << QStringLiteral("-i") << inputPath;)", 1},
        {R"(QStringList a{u"-y"_s, u"-i"_s, path};)", 1},
        {R"(QStringList a{"-protocol_whitelist", "file,pipe"};)", 1},
        {R"(const QString input = QStringLiteral("file:") + path;)", 1},
        {R"(args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << graph;)", 0},
        {R"(const qsizetype at = args.indexOf(QStringLiteral("-i"));)", 0},
        {"// pass \"-i\" and the file\nargs << localInput(path);", 0},
        {R"src(const auto pattern = QRegularExpression(QStringLiteral(R"x("-i" (\S+))x")); args << "-i";)src", 1},
        {R"(const QChar quote = u'"'; args << QStringLiteral("-i") << path; const int n = 1'000;)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(int(findingsIn(QStringLiteral("x.cpp"), QString::fromUtf8(c.source)).size()), c.findings);
    }
}

}  // namespace
