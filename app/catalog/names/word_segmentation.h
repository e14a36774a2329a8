#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace vlx {

// Splits names written as one run of letters ("thewalkingdead") into dictionary words. One
// shared segmenter holds the English word list, loaded on first use and never changed.
class WordSegmenter {
public:
    static const WordSegmenter& shared();

    QString languageCode() const { return languageCode_; }
    std::optional<double> weight(const QString& word) const;

    // Dictionary words score their weight plus 1.5 per character; unknown pieces cost 2.5
    // per character, single letters 3, and digit runs gain their length plus 3.
    double wordScore(QStringView piece) const;
    // The best split of one lower-case token into pieces of at most 24 characters.
    QString segmentToken(const QString& token) const;
    // The text with dots, underscores and dashes read as spaces, camel case split, and each
    // unknown word longer than 3 characters segmented.
    QString segmentWords(const QString& text) const;

private:
    WordSegmenter();

    QHash<QString, double> weights_;
    QString languageCode_;
};

QString segmentWords(const QString& text);
QString segmentToken(const QString& token);
double wordScore(const QString& piece);

// Spaces between a lower and an upper-case letter, before the last capital of an acronym
// ("HTMLParser" -> "HTML Parser") and between letters and digits.
QString splitCamelCase(const QString& text);

}  // namespace vlx
