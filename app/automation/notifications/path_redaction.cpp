#include "app/automation/notifications/path_redaction.h"

#include <vector>

namespace vlx {
namespace {

bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "C:\", "C:/", "\\server" or "/" at `at`.
bool beginsAbsolutePath(const QString& text, qsizetype at) {
    const qsizetype left = text.size() - at;
    if (left >= 3 && isAsciiLetter(text[at]) && text[at + 1] == u':' && isSeparator(text[at + 2])) return true;
    if (left >= 2 && text[at] == u'\\' && text[at + 1] == u'\\') return true;
    return left >= 1 && text[at] == u'/';
}

// Where a path may begin inside a text: after white space or an opening mark,
// never inside a word ("and/or", "5/10") or an address ("https://host/a").
bool isPathBoundary(QChar before) {
    if (before.isSpace()) return true;
    static const QString marks = QStringLiteral("([{\"'`<=,;");
    return marks.contains(before);
}

// The mark that closes a path opened by `opener` ("'/srv/a.mkv'"), if any.
// Only such a pair ends a path at a quote, and only where no letter or digit
// follows: folder names hold apostrophes ("Bob's Burgers") that must not end it.
QChar closingMark(QChar opener) {
    if (opener == u'"' || opener == u'\'' || opener == u'`') return opener;
    if (opener == u'<') return u'>';
    return QChar();
}

// Where a path written into a sentence ends: at a line break or tab, at the
// mark that closes the one before it (see closingMark), or at a colon before white space
// ("/srv/a.mkv: Input/output error").
bool endsEmbeddedPath(const QString& text, qsizetype at, QChar closing) {
    const QChar c = text[at];
    if (c == u'\n' || c == u'\r' || c == u'\t') return true;
    if (!closing.isNull() && c == closing) return at + 1 == text.size() || !text[at + 1].isLetterOrNumber();
    return c == u':' && (at + 1 == text.size() || text[at + 1].isSpace());
}

bool beginsEmbeddedPath(const QString& text, qsizetype at) {
    if (at > 0 && !isPathBoundary(text[at - 1])) return false;
    if (!beginsAbsolutePath(text, at)) return false;
    // A lone slash between words ("1 / 2") is not a path.
    if (text[at] == u'/' && (at + 1 >= text.size() || text[at + 1].isSpace())) return false;
    return true;
}

// A text that is one absolute path: the part after its last separator, or the
// whole text when the separator ends it.
QString lastSegmentOfWholePath(const QString& text) {
    qsizetype last = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (isSeparator(text[i])) {
            last = i;
            break;
        }
    }
    if (last < 0 || last == text.size() - 1) return text;
    return text.mid(last + 1);
}

struct PathSpan {
    qsizetype begin;
    qsizetype end;  // one past the last character that may belong to the path
};

std::vector<PathSpan> embeddedPathSpans(const QString& text) {
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (beginsEmbeddedPath(text, i)) starts.push_back(i);
    }
    std::vector<PathSpan> spans;
    for (std::size_t n = 0; n < starts.size(); ++n) {
        const qsizetype limit = n + 1 < starts.size() ? starts[n + 1] : text.size();
        const QChar closing = starts[n] > 0 ? closingMark(text[starts[n] - 1]) : QChar();
        qsizetype end = starts[n];
        while (end < limit && !endsEmbeddedPath(text, end, closing)) ++end;
        spans.push_back({starts[n], end});
    }
    return spans;
}

// The folders of one path inside a sentence: everything up to its last
// separator that a name follows. "/srv/tv/ is full" keeps "tv/ is full".
qsizetype folderPartEnd(const QString& text, PathSpan span) {
    for (qsizetype i = span.end - 1; i >= span.begin; --i) {
        if (!isSeparator(text[i])) continue;
        const bool nameFollows = i + 1 < span.end && !text[i + 1].isSpace() && !isSeparator(text[i + 1]);
        if (nameFollows) return i + 1;
    }
    return span.begin;
}

}  // namespace

QString redactPathText(const QString& text) {
    const std::vector<PathSpan> spans = embeddedPathSpans(text);
    if (spans.empty()) {
        // A text that begins with "/" followed by white space is still a path when it stands alone.
        return beginsAbsolutePath(text, 0) ? lastSegmentOfWholePath(text) : text;
    }
    if (spans.size() == 1 && spans.front().begin == 0 && spans.front().end == text.size()) {
        return lastSegmentOfWholePath(text);
    }
    QString result;
    qsizetype copiedUpTo = 0;
    for (const PathSpan& span : spans) {
        result += QStringView(text).mid(copiedUpTo, span.begin - copiedUpTo);
        copiedUpTo = folderPartEnd(text, span);
    }
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

nlohmann::ordered_json redactPathValue(const nlohmann::ordered_json& value) {
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        return redactPathText(text).toStdString();
    }
    if (value.is_object()) return redactDetailPaths(value);
    if (value.is_array()) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& element : value) list.push_back(redactPathValue(element));
        return list;
    }
    return value;
}

nlohmann::ordered_json redactDetailPaths(const nlohmann::ordered_json& details) {
    if (!details.is_object()) return redactPathValue(details);
    nlohmann::ordered_json redacted = nlohmann::ordered_json::object();
    for (const auto& [key, value] : details.items()) redacted[key] = redactPathValue(value);
    return redacted;
}

}  // namespace vlx
