/*
 * Turns a Qt log message into one redacted, time-stamped line on standard error, then hands the
 * same redacted text to the registered observers. The sink does all this in the thread that
 * logged, redacting before anything is written or passed on. The observer list and its id counter
 * are shared between threads under one mutex. The redaction rules are built once, on first use,
 * and then only read.
 */
#include "app/core/log.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <cstdio>
#include <map>
#include <mutex>

namespace vlx::log {
namespace {

// Built on first use, as the list below is, so a registration made during static initialisation
// finds both ready.
std::mutex& observerMutex() {
    static std::mutex m;
    return m;
}

std::map<int, Observer>& observers() {
    static std::map<int, Observer> list;
    return list;
}

const char* levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
    }
    return "info";
}

void sink(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString line = redactSecrets(message);
    // The line is put together whole and written by a single fwrite, so lines logged by several
    // threads at once do not mix.
    const QByteArray text = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + levelName(type) +
                            ' ' + line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);

    std::map<int, Observer> copy;
    {
        // The lock covers just the copy: an observer called under it could not add or end a
        // registration without deadlocking.
        std::lock_guard lock(observerMutex());
        copy = observers();
    }
    const Line logged{type, QString::fromUtf8(context.category ? context.category : "default"), line};
    for (const auto& [id, observer] : copy) observer(logged);
}

struct Rule {
    QRegularExpression pattern;
    QString replacement;
};

// Never destroyed, like the sink itself: a line logged while the program's
// statics are being destroyed is still redacted.
const std::vector<Rule>& rules() {
    static const auto* list = new std::vector<Rule>([] {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        const QString names = QStringLiteral(
            "(?:x-plex-token|access[_-]?token|refresh[_-]?token|api[_-]?key|apikey|token|password|passwd|secret|"
            "client[_-]?secret)");
        // Group 1 keeps the name and separator, so in "api_key=abc&page=2" only abc is replaced.
        // The last two patterns exclude "<" from values, which keeps them from matching a value
        // that an earlier rule has already replaced.
        return std::vector<Rule>{
            // Authorization: Bearer abc / Authorization: Basic abc
            {QRegularExpression(
                 QStringLiteral("(authorization\\s*[:=]\\s*(?:(?:bearer|basic|token)\\s+)?)[^\\s,;\"']+"), ci),
             QStringLiteral("\\1<redacted>")},
            // "token": "abc" in JSON
            {QRegularExpression(QStringLiteral("(\"%1\"\\s*:\\s*\")[^\"]*(\")").arg(names), ci),
             QStringLiteral("\\1<redacted>\\2")},
            // token=abc in query strings and key=value text, X-Plex-Token: abc in headers
            {QRegularExpression(QStringLiteral("(\\b%1\\s*[=:]\\s*)[^\\s&,;\"'<>]+").arg(names), ci),
             QStringLiteral("\\1<redacted>")},
            // key=abc, auth=abc, access_key=abc: only as assignments, since "key:" and
            // "auth:" also begin ordinary text
            {QRegularExpression(QStringLiteral("(\\b(?:[a-z0-9]+[_-])?(?:key|auth)\\s*=\\s*)[^\\s&,;\"'<>]+"), ci),
             QStringLiteral("\\1<redacted>")},
        };
    }());
    return *list;
}

}  // namespace

void installSink() {
    qInstallMessageHandler(&sink);
}

bool isToolkitError(const Line& line) {
    if (line.type != QtCriticalMsg && line.type != QtFatalMsg) return false;
    return line.category.startsWith(QLatin1String("qt."));
}

QString addressForLog(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString redactSecrets(const QString& text) {
    QString out = text;
    for (const Rule& rule : rules()) out.replace(rule.pattern, rule.replacement);
    return out;
}

ObserverRegistration::ObserverRegistration(Observer observer) {
    static int nextId = 0;
    std::lock_guard lock(observerMutex());
    // Ids start at 1 and are not reused, so the destructor removes its own entry alone. The map
    // sorts by id, which makes observers run in the order they registered.
    id_ = ++nextId;
    observers().emplace(id_, std::move(observer));
}

ObserverRegistration::~ObserverRegistration() {
    std::lock_guard lock(observerMutex());
    observers().erase(id_);
}

}  // namespace vlx::log
