#include "app/library/identify/title_cleaners.h"

#include "app/library/identify/identify_regex.h"

namespace vlx {

const QRegularExpression& yearWordPattern() {
    static const QRegularExpression re = compilePattern(u"^(19|20)\\d{2}$");
    return re;
}

const QRegularExpression& resolutionWordPattern() {
    static const QRegularExpression re = compilePattern(u"^\\d{3,4}[pki]$|^[48]k$", MatchCase::Insensitive);
    return re;
}

const QRegularExpression& releaseWordPattern() {
    static const QRegularExpression re = compilePattern(
        u"^(?:bluray|blu\\-?ray|web\\-?dl|web\\-?rip|hdtv|dvdrip|bdrip|remux|x264|x265|h\\.?264|h\\.?265|hevc|av1|vp9|"
        u"proper|repack|internal|subbed|dubbed|extended|uncut|remastered|rerip|aac|ac3|eac3|dts|truehd|atmos|hdr10?|"
        u"dv|dovi|10bit|multi|dual|\\d\\.\\dch?|flac|opus|"
        u"xvid|divx|dvdivx|dvd|dvdr|dvd5|dvd9|dvdscr|screener|bd|bdr|brrip|hdrip|hdtvrip|pdtv|sdtv|dsr|tvrip|satrip|"
        u"mp3|3d|pal|ntsc|vostfr|vost|vff|vfq|vf2|truefrench|subfrench|french|german|italian|spanish|english|"
        u"dutch|russian|japanese|korean|swedish|danish|norwegian|finnish|nordic|polish)$",
        MatchCase::Insensitive);
    return re;
}

bool isReleaseChecksum(const QString& text) {
    static const QRegularExpression checksum = compilePattern(u"^(?=[A-Za-z]*\\d)[0-9A-Fa-f]{8}$");
    return checksum.match(text.trimmed()).hasMatch();
}

namespace {

// What a bracket group of a title turns into: kept as "(inner)" when it reads like a short
// qualifier such as (US) or (Director Cut), removed when it holds a year, a release word, a
// release's checksum or anything longer or stranger.
QString judgeBracketGroup(const QString& rawInner) {
    static const QRegularExpression qualifier = compilePattern(u"^[A-Za-z][A-Za-z0-9 .]*$");
    const QString inner = rawInner.trimmed();
    if (inner.isEmpty() || isReleaseChecksum(inner)) return {};
    if (yearWordPattern().match(inner).hasMatch()) return {};
    if (releaseWordPattern().match(inner.toLower()).hasMatch()) return {};
    if (!resolutionWordPattern().match(inner).hasMatch() && inner.size() <= 12 && qualifier.match(inner).hasMatch()) {
        return QStringLiteral("(") + inner + QStringLiteral(")");
    }
    return {};
}

}  // namespace

QString cleanTitleText(const QString& text) {
    static const QRegularExpression apostrophe =
        compilePattern(u"(\\w)_(s\\b|t\\b|re\\b|d\\b|ll\\b|ve\\b|m\\b)", MatchCase::Insensitive);
    static const QRegularExpression manyDots = compilePattern(u"\\.{4,}");
    static const QRegularExpression twoDots = compilePattern(u"\\.{2}");
    static const QRegularExpression bracketGroup = compilePattern(u"[\\[\\(\\{](.*?)[\\]\\}\\)]");
    static const QRegularExpression edgeDashes = compilePattern(u"^[-]+|[-]+$");
    static const QRegularExpression whiteRun = compilePattern(u"\\s+");

    // Each step runs only on a text that holds what it mends: every title passes here.
    QString t = text;
    if (t.contains(u'_')) t.replace(apostrophe, QStringLiteral("\\1'\\2"));
    if (t.contains(QStringLiteral(".."))) {
        t.replace(manyDots, QStringLiteral("."));
        t.replace(twoDots, QStringLiteral("."));
    }
    t.replace(u'.', u' ');

    QString judged;
    if (t.contains(u'[') || t.contains(u'(') || t.contains(u'{')) {
        judged.reserve(t.size());
        qsizetype last = 0;
        for (auto it = bracketGroup.globalMatch(t); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            judged += QStringView(t).mid(last, m.capturedStart() - last);
            judged += judgeBracketGroup(m.captured(1));
            last = m.capturedEnd();
        }
        judged += QStringView(t).mid(last);
    } else {
        judged = t;
    }

    judged = judged.trimmed();
    if (judged.startsWith(u'-') || judged.endsWith(u'-')) {
        judged.remove(edgeDashes);
        judged = judged.trimmed();
    }
    judged.replace(whiteRun, QStringLiteral(" "));
    return judged;
}

QString cleanEpisodeTitle(const QString& text) {
    static const QRegularExpression releaseGroupTail = compilePattern(
        u"\\s*[(\\[][^)\\]]*\\b(?:\\d{3,4}[pki]|[48]k|(?:x|h)\\.?26\\d|hevc|av1|web-?dl|web-?rip|bluray|blu-ray|hdtv|"
        u"dvdrip|bdrip|remux|aac|ac3|dts|truehd|atmos|hdr(?:10)?|dovi|dv|repack|proper|edge\\d*|rarbg|yify|yts|psa|"
        u"tigole)\\b.*$",
        MatchCase::Insensitive);
    static const QRegularExpression leadingGroup = compilePattern(u"^\\s*[(\\[]\\s*(.+?)\\s*[)\\]]");
    static const QRegularExpression letter = compilePattern(u"\\p{L}");
    static const QRegularExpression releaseInner =
        compilePattern(u"^\\d{3,4}[pki]|^\\d+\\.\\d+|x264|hevc|webrip", MatchCase::Insensitive);
    static const QRegularExpression whiteRun = compilePattern(u"\\s+");

    QString t = text.trimmed();
    if (t.isEmpty()) return {};
    t.remove(releaseGroupTail);
    t = t.trimmed();

    const QRegularExpressionMatch lead = leadingGroup.match(t);
    if (lead.hasMatch()) {
        QString inner = lead.captured(1).trimmed();
        if (inner.size() >= 2 && letter.match(inner).hasMatch() && !releaseInner.match(inner).hasMatch() &&
            !isReleaseChecksum(inner)) {
            return inner.replace(whiteRun, QStringLiteral(" "));
        }
    }
    return cleanTitleText(t);
}

QString withArticleFirst(const QString& title) {
    static const QRegularExpression trailingArticle =
        compilePattern(u"^(.*\\S)\\s*,\\s*(the|a|an)(\\s*\\([^()]*\\))?$", MatchCase::Insensitive);
    if (!title.contains(u',')) return title;
    const QRegularExpressionMatch m = trailingArticle.match(title);
    if (!m.hasMatch()) return title;
    const QString article = m.captured(2);
    return article.left(1).toUpper() + article.mid(1).toLower() + u' ' + m.captured(1) + m.captured(3);
}

QString withCountryBracketed(const QString& title) {
    static const QRegularExpression trailingCountry = compilePattern(u"\\s+(US|UK|AU|NZ|CA)$");
    static const QRegularExpression lowerLetter = compilePattern(u"\\p{Ll}");
    if (title.isEmpty() || !title.back().isUpper()) return title;
    const QRegularExpressionMatch m = trailingCountry.match(title);
    if (!m.hasMatch() || !lowerLetter.match(QStringView(title).left(m.capturedStart())).hasMatch()) return title;
    return title.left(m.capturedStart()) + QStringLiteral(" (") + m.captured(1) + u')';
}

std::optional<QString> firstYearIn(const QString& text) {
    static const QRegularExpression year = compilePattern(u"\\b(19|20)\\d{2}\\b");
    const QRegularExpressionMatch m = year.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(0);
}

QString asciiLowered(const QString& text) {
    QString lower = text;
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z') c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    return lower;
}

bool letterBeforeDigit(const QString& lowerText, char16_t letter) {
    for (qsizetype i = 0; i + 1 < lowerText.size(); ++i) {
        if (lowerText[i] != letter) continue;
        qsizetype j = i + 1;
        while (j < lowerText.size() && lowerText[j] == u' ') ++j;
        if (j < lowerText.size() && lowerText[j] >= u'0' && lowerText[j] <= u'9') return true;
    }
    return false;
}

QString alnumKey(const QString& text) {
    static const QRegularExpression other = compilePattern(u"[^\\p{L}\\p{N}]");
    return text.toLower().remove(other);
}

}  // namespace vlx
