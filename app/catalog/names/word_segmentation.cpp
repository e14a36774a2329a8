/*
 * Cuts run-together names into words by scoring the possible splits against an English word list
 * and keeping the best one. The constructor turns the list into a hash of weights, from 5.0 for
 * the first word down to just above 2.0 for the last, and every score and look-up reads that hash.
 * Text enters through segmentWords, which turns separators into spaces, calls splitCamelCase while
 * capitals still show the word borders, and hands just the long unknown pieces to segmentToken in
 * lower case. segmentToken then finds the split with the highest sum of wordScore values. The free
 * functions at the end forward to the one shared segmenter.
 */
#include "app/catalog/names/word_segmentation.h"

#include "app/catalog/names/identify_regex.h"
#include "app/core/ascii_digits.h"

#include <array>
#include <limits>
#include <vector>

namespace vlx {

namespace {

// The English words of the segmenter, most frequent first; a word's weight falls with its place.
// "run" and a few others are listed twice and keep the weight of their later place.
constexpr std::array kEnglishWords{u"the",          u"of",
                                   u"and",          u"a",
                                   u"to",           u"in",
                                   u"is",           u"it",
                                   u"that",         u"was",
                                   u"for",          u"on",
                                   u"are",          u"with",
                                   u"as",           u"i",
                                   u"his",          u"they",
                                   u"be",           u"at",
                                   u"one",          u"have",
                                   u"this",         u"from",
                                   u"or",           u"had",
                                   u"by",           u"not",
                                   u"but",          u"what",
                                   u"all",          u"were",
                                   u"we",           u"when",
                                   u"your",         u"can",
                                   u"said",         u"there",
                                   u"each",         u"which",
                                   u"do",           u"their",
                                   u"if",           u"will",
                                   u"up",           u"other",
                                   u"about",        u"out",
                                   u"many",         u"then",
                                   u"them",         u"these",
                                   u"so",           u"some",
                                   u"her",          u"would",
                                   u"make",         u"him",
                                   u"into",         u"has",
                                   u"two",          u"more",
                                   u"no",           u"way",
                                   u"could",        u"my",
                                   u"than",         u"first",
                                   u"been",         u"its",
                                   u"who",          u"now",
                                   u"people",       u"made",
                                   u"over",         u"did",
                                   u"down",         u"only",
                                   u"find",         u"use",
                                   u"may",          u"long",
                                   u"very",         u"after",
                                   u"just",         u"new",
                                   u"also",         u"an",
                                   u"know",         u"how",
                                   u"get",          u"man",
                                   u"our",          u"got",
                                   u"like",         u"time",
                                   u"day",          u"come",
                                   u"old",          u"year",
                                   u"back",         u"give",
                                   u"most",         u"go",
                                   u"where",        u"see",
                                   u"take",         u"thing",
                                   u"great",        u"good",
                                   u"still",        u"own",
                                   u"say",          u"she",
                                   u"tell",         u"work",
                                   u"call",         u"try",
                                   u"hand",         u"high",
                                   u"keep",         u"last",
                                   u"let",          u"begin",
                                   u"life",         u"world",
                                   u"run",          u"never",
                                   u"small",        u"end",
                                   u"why",          u"while",
                                   u"play",         u"home",
                                   u"read",         u"right",
                                   u"big",          u"too",
                                   u"even",         u"such",
                                   u"here",         u"between",
                                   u"need",         u"house",
                                   u"picture",      u"name",
                                   u"must",         u"through",
                                   u"change",       u"off",
                                   u"air",          u"well",
                                   u"part",         u"love",
                                   u"night",        u"real",
                                   u"left",         u"think",
                                   u"help",         u"line",
                                   u"turn",         u"move",
                                   u"live",         u"true",
                                   u"city",         u"set",
                                   u"put",          u"close",
                                   u"open",         u"start",
                                   u"point",        u"might",
                                   u"kind",         u"head",
                                   u"far",          u"black",
                                   u"white",        u"show",
                                   u"story",        u"side",
                                   u"eye",          u"state",
                                   u"place",        u"look",
                                   u"water",        u"room",
                                   u"mother",       u"next",
                                   u"heart",        u"face",
                                   u"light",        u"hold",
                                   u"land",         u"stand",
                                   u"best",         u"power",
                                   u"learn",        u"door",
                                   u"war",          u"boy",
                                   u"girl",         u"few",
                                   u"tree",         u"hard",
                                   u"fire",         u"south",
                                   u"north",        u"eat",
                                   u"friend",       u"body",
                                   u"dog",          u"family",
                                   u"car",          u"leave",
                                   u"number",       u"school",
                                   u"father",       u"ever",
                                   u"stop",         u"walk",
                                   u"young",        u"hear",
                                   u"cut",          u"word",
                                   u"group",        u"music",
                                   u"book",         u"age",
                                   u"god",          u"earth",
                                   u"red",          u"fish",
                                   u"blue",         u"wish",
                                   u"drop",         u"plan",
                                   u"run",          u"bit",
                                   u"before",       u"children",
                                   u"example",      u"paper",
                                   u"write",        u"river",
                                   u"together",     u"watch",
                                   u"important",    u"until",
                                   u"food",         u"sun",
                                   u"question",     u"money",
                                   u"map",          u"sea",
                                   u"cross",        u"king",
                                   u"space",        u"since",
                                   u"free",         u"horse",
                                   u"dark",         u"deep",
                                   u"island",       u"morning",
                                   u"song",         u"build",
                                   u"ship",         u"field",
                                   u"rock",         u"order",
                                   u"gold",         u"problem",
                                   u"record",       u"piece",
                                   u"street",       u"top",
                                   u"whole",        u"inside",
                                   u"sure",         u"full",
                                   u"game",         u"town",
                                   u"voice",        u"fall",
                                   u"green",        u"fly",
                                   u"half",         u"dream",
                                   u"class",        u"rest",
                                   u"road",         u"wind",
                                   u"ground",       u"table",
                                   u"early",        u"pay",
                                   u"sleep",        u"lake",
                                   u"step",         u"drive",
                                   u"arm",          u"ball",
                                   u"winter",       u"summer",
                                   u"spring",       u"bed",
                                   u"clear",        u"brother",
                                   u"sister",       u"strong",
                                   u"star",         u"dead",
                                   u"cold",         u"warm",
                                   u"hot",          u"beautiful",
                                   u"fast",         u"slow",
                                   u"quiet",        u"wild",
                                   u"happy",        u"wonder",
                                   u"touch",        u"care",
                                   u"rain",         u"snow",
                                   u"iron",         u"stone",
                                   u"garden",       u"blood",
                                   u"movie",        u"film",
                                   u"series",       u"season",
                                   u"episode",      u"chapter",
                                   u"final",        u"battle",
                                   u"mission",      u"secret",
                                   u"agent",        u"detective",
                                   u"murder",       u"mystery",
                                   u"magic",        u"dragon",
                                   u"castle",       u"kingdom",
                                   u"prince",       u"princess",
                                   u"queen",        u"knight",
                                   u"sword",        u"ring",
                                   u"tower",        u"forest",
                                   u"mountain",     u"village",
                                   u"monster",      u"ghost",
                                   u"vampire",      u"zombie",
                                   u"alien",        u"robot",
                                   u"space",        u"galaxy",
                                   u"planet",       u"future",
                                   u"past",         u"present",
                                   u"legend",       u"hero",
                                   u"villain",      u"quest",
                                   u"journey",      u"escape",
                                   u"revenge",      u"return",
                                   u"rise",         u"dawn",
                                   u"dusk",         u"shadow",
                                   u"storm",        u"empire",
                                   u"republic",     u"alliance",
                                   u"force",        u"destiny",
                                   u"fate",         u"truth",
                                   u"justice",      u"honor",
                                   u"glory",        u"curse",
                                   u"blood",        u"bone",
                                   u"skull",        u"spirit",
                                   u"soul",         u"angel",
                                   u"demon",        u"wolf",
                                   u"bear",         u"lion",
                                   u"eagle",        u"snake",
                                   u"tiger",        u"shark",
                                   u"whale",        u"fox",
                                   u"cat",          u"hawk",
                                   u"alone",        u"lost",
                                   u"found",        u"gone",
                                   u"taken",        u"broken",
                                   u"hidden",       u"forgotten",
                                   u"chosen",       u"fallen",
                                   u"frozen",       u"golden",
                                   u"silver",       u"deadly",
                                   u"impossible",   u"incredible",
                                   u"ultimate",     u"extreme",
                                   u"special",      u"complete",
                                   u"perfect",      u"total",
                                   u"absolute",     u"infinite",
                                   u"eternal",      u"ancient",
                                   u"modern",       u"original",
                                   u"classic",      u"final",
                                   u"attack",       u"strike",
                                   u"hunt",         u"chase",
                                   u"race",         u"fight",
                                   u"match",        u"test",
                                   u"trial",        u"game",
                                   u"challenge",    u"adventure",
                                   u"expedition",   u"voyage",
                                   u"cruise",       u"safari",
                                   u"patrol",       u"rescue",
                                   u"survival",     u"doctor",
                                   u"captain",      u"general",
                                   u"professor",    u"judge",
                                   u"master",       u"lord",
                                   u"lady",         u"sir",
                                   u"mister",       u"miss",
                                   u"mrs",          u"junior",
                                   u"senior",       u"american",
                                   u"british",      u"french",
                                   u"german",       u"italian",
                                   u"spanish",      u"japanese",
                                   u"chinese",      u"russian",
                                   u"indian",       u"african",
                                   u"australian",   u"canadian",
                                   u"mexican",      u"brazilian",
                                   u"european",     u"asian",
                                   u"western",      u"eastern",
                                   u"northern",     u"southern",
                                   u"central",      u"international",
                                   u"national",     u"royal",
                                   u"federal",      u"united",
                                   u"grand",        u"great",
                                   u"little",       u"tiny",
                                   u"huge",         u"giant",
                                   u"massive",      u"super",
                                   u"ultra",        u"mega",
                                   u"mini",         u"micro",
                                   u"under",        u"over",
                                   u"counter",      u"anti",
                                   u"double",       u"triple",
                                   u"single",       u"second",
                                   u"third",        u"fourth",
                                   u"fifth",        u"hundred",
                                   u"thousand",     u"million",
                                   u"billion",      u"zero",
                                   u"three",        u"four",
                                   u"five",         u"six",
                                   u"seven",        u"eight",
                                   u"nine",         u"ten",
                                   u"eleven",       u"twelve",
                                   u"twenty",       u"thirty",
                                   u"forty",        u"fifty",
                                   u"station",      u"media",
                                   u"video",        u"audio",
                                   u"photo",        u"image",
                                   u"track",        u"channel",
                                   u"network",      u"studio",
                                   u"production",   u"entertainment",
                                   u"theater",      u"cinema",
                                   u"screen",       u"stage",
                                   u"scene",        u"act",
                                   u"part",         u"volume",
                                   u"edition",      u"version",
                                   u"collection",   u"archive",
                                   u"christmas",    u"halloween",
                                   u"valentine",    u"easter",
                                   u"thanksgiving", u"birthday",
                                   u"wedding",      u"funeral",
                                   u"holiday",      u"vacation",
                                   u"weekend",      u"tonight",
                                   u"today",        u"tomorrow",
                                   u"yesterday",    u"forever",
                                   u"always",       u"sometimes",
                                   u"everything",   u"nothing",
                                   u"something",    u"anything",
                                   u"everyone",     u"someone",
                                   u"anyone",       u"nobody",
                                   u"somebody"};

// Upper limit on the length of one piece, which bounds segmentToken to 24 look-ups for each
// position in the token. It must not drop below the longest listed word, 13 letters
// ("entertainment", "international"), or that word could no longer be found. A longer run without
// any listed word is still cut: 30 such letters come out as a piece of 6 and a piece of 24.
constexpr int kLongestPiece = 24;

}  // namespace

// Builds the weights from the place of each word in the list, so adding, removing or moving a word
// shifts the weights of its neighbours and can change how other names are split. The keys are
// stored just as the list spells them, in lower case, and look-ups are case-sensitive.
WordSegmenter::WordSegmenter() {
    // One more than the number of entries, repeated words included. The fraction taken off below
    // therefore stays under 3.0, and even the last word keeps a weight above 2.0.
    const double divisor = double(kEnglishWords.size()) + 1.0;
    for (size_t i = 0; i < kEnglishWords.size(); ++i) {
        // insert() replaces the value of a key that is already there, which is how a repeated word
        // ends up with the lower weight of its later place.
        weights_.insert(QString::fromUtf16(kEnglishWords[i]), 5.0 - 3.0 * double(i) / divisor);
    }
    // The two one-letter words get a bonus on top of their list weight, which brings each close to
    // 6. This has to follow the loop, because insert() would overwrite the sum. If either word
    // were taken off the list, operator[] would create it here with a weight of just 1.0.
    weights_[QStringLiteral("a")] += 1.0;
    weights_[QStringLiteral("i")] += 1.0;
    languageCode_ = QStringLiteral("en");
}

// The constructor is private, so callers reach the segmenter through here. C++ runs the
// initialization of a local static once, even when several threads arrive together, and the later
// calls return the same object. The reference stays valid until the program's statics are
// destroyed.
const WordSegmenter& WordSegmenter::shared() {
    static const WordSegmenter segmenter;
    return segmenter;
}

// Gives the bare list weight without the length bonus of wordScore: 5.0 for "the", where wordScore
// gives 9.5. An unlisted word gives nullopt rather than zero, and so does a listed word written
// with a capital, since the case has to match.
std::optional<double> WordSegmenter::weight(const QString& word) const {
    const auto it = weights_.constFind(word);
    if (it == weights_.constEnd()) return std::nullopt;
    return *it;
}

// Scores one candidate piece; segmentToken adds these scores up, so the values matter only in
// relation to each other. The order of the tests counts: the list comes first so that "a" and "i"
// get their weight and not the single-letter cost.
double WordSegmenter::wordScore(QStringView piece) const {
    const auto it = weights_.constFind(piece.toString());
    // "the" scores 5.0 + 1.5 * 3 = 9.5. Among splits made wholly of listed words the length bonus
    // adds up to the same total, 1.5 times the token length, so there the sum of the weights
    // decides and more words tend to win. The bonus makes its difference against splits that leave
    // letters unknown.
    if (it != weights_.constEnd()) return *it + 1.5 * double(piece.size());
    // A single letter costs more than the 2.5 it would add to a longer unknown piece, which
    // discourages stray letters: "xqz" costs 7.5 whole but 8 as "xq" and "z". The test stands
    // before the one for digits, so a lone digit costs 3 as well.
    if (piece.size() == 1) return -3.0;
    if (isAsciiDigits(piece)) return double(piece.size()) + 3.0;
    // The cost grows evenly with the length, so cutting an unknown piece into smaller unknown
    // pieces never improves the sum. Only a listed word or a run of digits inside it can pay for a
    // cut.
    return -2.5 * double(piece.size());
}

// Works through the token from left to right and solves each prefix once, using the answers for
// the shorter prefixes. This finds the best sum because the score of a split is the plain sum of
// its pieces. For "theend", "the" gives 9.5 and "end" about 8.9, so "the end" reaches about 18.4,
// while the whole token as one unknown piece scores -15. The token has to be in lower case already
// for listed words to be found.
QString WordSegmenter::segmentToken(const QString& token) const {
    const qsizetype n = token.size();
    // Tokens of up to two characters come back unchanged, the empty one included. Without this
    // "ai" would become "a i", as the two one-letter words score about 14.9 together and the
    // unknown pair -5.
    if (n <= 2) return token;
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    // best[j] is the highest score of any split of the first j characters, and from[j] is where
    // the last piece of that split starts. Both have n + 1 entries because j counts borders
    // between characters, from 0 up to n.
    std::vector<double> best(size_t(n) + 1, kNone);
    std::vector<qsizetype> from(size_t(n) + 1, 0);
    // The empty prefix costs nothing and is the base of all other sums. The other entries start at
    // minus infinity, so the first candidate for a position always replaces the start value,
    // however low it scores.
    best[0] = 0.0;
    for (qsizetype j = 1; j <= n; ++j) {
        // Tries each start of a last piece that ends at j, the longest piece first. The outer loop
        // rises, so best[i] is final by the time it is read here.
        for (qsizetype i = std::max<qsizetype>(0, j - kLongestPiece); i < j; ++i) {
            const double candidate = best[size_t(i)] + wordScore(QStringView(token).mid(i, j - i));
            // The strict comparison keeps the earlier candidate on a tie, which is the one with
            // the longer last piece. "xqzt" costs 10 both whole and as "xq zt", and so stays
            // whole. With >= such unknown words would fall apart.
            if (candidate > best[size_t(j)]) {
                best[size_t(j)] = candidate;
                from[size_t(j)] = i;
            }
        }
    }
    QStringList pieces;
    // Follows the starts back from the end, which yields the last piece first, hence prepend().
    // For "theend", from[6] is 3 and gives "end", then from[3] is 0 and gives "the". The walk ends
    // because from[j] is always smaller than j.
    for (qsizetype j = n; j > 0; j = from[size_t(j)]) pieces.prepend(token.mid(from[size_t(j)], j - from[size_t(j)]));
    return pieces.join(u' ');
}

// Pieces that are kept hold their own capitals, while segmented ones come back in lower case:
// "TheEnd.2024" gives "The End 2024", but "Theend" gives "the end". An empty text, or one made of
// separators alone, gives an empty string.
QString WordSegmenter::segmentWords(const QString& text) const {
    // Both patterns are local statics, so they are compiled on the first call and then reused.
    static const QRegularExpression whiteRun = compilePattern(u"\\s+");
    static const QRegularExpression manyWhite = compilePattern(u"\\s{2,}");
    QString t = text;
    t.replace(u'.', u' ').replace(u'_', u' ').replace(u'-', u' ');
    // One pass shortens a long run of spaces but need not reduce it to one: four spaces leave two.
    // The split on whiteRun below takes runs of any length, so what remains does no harm.
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    // Camel case has to be split before anything is lowered, as the capitals are what marks the
    // borders. It also parts digits from letters, so "season2" arrives below as "season" and "2".
    t = splitCamelCase(t.trimmed());

    QStringList out;
    for (const QString& piece : t.split(whiteRun)) {
        // Splitting an empty text still yields one empty piece, which is dropped here.
        if (piece.isEmpty()) continue;
        const QString lower = piece.toLower();
        // These pieces must not reach segmentToken, which could break them up. "2024" scores 7
        // whole but 5 + 5 as "20" and "24", and the listed word "into" scores about 10.7 whole but
        // about 16 as "in" and "to". Pieces of up to three characters are kept even when unknown,
        // for there is little in them to split.
        if (isAsciiDigits(piece) || piece.size() <= 3 || weights_.contains(lower)) {
            out << piece;
        } else {
            // The lowered form is passed on because the weights have lower-case keys. With its
            // capitals kept, a word would be scored as unknown.
            out << segmentToken(lower);
        }
    }
    return out.join(u' ').replace(manyWhite, QStringLiteral(" ")).trimmed();
}

// Applies the four patterns in turn, each to the result of the one before. "HTMLParser2" becomes
// "HTML Parser2" by the second and "HTML Parser 2" by the third; "S01E02" becomes "S 01E 02" by
// the third and "S 01 E 02" by the fourth. The classes name ASCII letters only, so no space is put
// next to an accented letter.
QString splitCamelCase(const QString& text) {
    static const std::array patterns{
        compilePattern(u"([a-z])([A-Z])"),
        compilePattern(u"([A-Z]+)([A-Z][a-z])"),
        compilePattern(u"([a-zA-Z])(\\d)"),
        compilePattern(u"(\\d)([a-zA-Z])"),
    };
    QString out = text;
    // Each match puts its two groups back with a space between them, so no character is lost. One
    // pass for each pattern is enough, since the character that ends one border cannot also begin
    // the next border of the same kind.
    for (const QRegularExpression& re : patterns) out.replace(re, QStringLiteral("\\1 \\2"));
    return out;
}

// Lets callers segment a text without holding a segmenter. Whichever call first reaches shared()
// also pays for building the weights.
QString segmentWords(const QString& text) {
    return WordSegmenter::shared().segmentWords(text);
}
// The token is passed on as it stands, without lowering: "theend" gives "the end", but "TheEnd"
// contains no listed word in matching case and comes back whole.
QString segmentToken(const QString& token) {
    return WordSegmenter::shared().segmentToken(token);
}
// Case matters here too: "the" scores 9.5, while "The" counts as unknown and scores -7.5.
double wordScore(const QString& piece) {
    return WordSegmenter::shared().wordScore(piece);
}

}  // namespace vlx
