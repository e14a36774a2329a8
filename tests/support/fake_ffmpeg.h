#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vlx::test {

// A stand-in `ffmpeg` program (a shell script in a folder of its own): it
// prints the encoder and decoder listings it was given and ends each encode
// the way the test chose for its "-c:v" encoder; an encoder without a choice
// fails. Every call's arguments are appended to a log the test can read.
class FakeFfmpeg {
public:
    enum class Encode { succeed, fail, hangIgnoringStop };

    FakeFfmpeg();

    QString path() const;
    void setEncoderListing(const QByteArray& listing);
    void setDecoderListing(const QByteArray& listing);
    void setEncode(const QString& encoder, Encode outcome);

    // The argument lines of every call so far, oldest first.
    QStringList calls() const;
    // Calls whose arguments contain the text.
    qsizetype callsWith(const QString& text) const;

private:
    void writeScript();

    QTemporaryDir dir_;
    QMap<QString, Encode> encodes_;
};

}  // namespace vlx::test
