/*
 * Builds a working library in a temporary folder and stands in for the user who answers the
 * screens' questions. SetUp wires settings, database, scanner, launcher and service together, and
 * TearDown takes them apart in the opposite direction. services() and questions() hand the screens
 * callbacks into the fixture, where scripted answers are consumed and calls are counted. show()
 * places a screen in the shared window and starts recording its notices.
 */
#include "tests/catalog_ui/roots_screens_fixture.h"

#include "app/catalog/scan/scan_rows.h"
#include "app/db/library_database.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace vlx::test {
namespace {

// An empty queue and a scripted nullopt give the same result, an unanswered question. A test that
// scripts too few answers therefore sees a cancelled dialog and not a crash.
template <class T>
std::optional<T> takeFirst(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto next = answers.front();
    answers.pop_front();
    return next;
}

}  // namespace

void RootsScreenTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(library());
    QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    // As the application's: closing it waits for its worker.
    setCurrentDatabase(database);
    // Construction order matters from here on: the launcher is given the scanner's inner object,
    // and the service is given the launcher.
    scanner = std::make_unique<ApplicationLibraryScanner>(database, *settings, gate, clock,
                                                          dir.filePath(QStringLiteral("appdata")));
    launcher = std::make_unique<RootScanLauncher>(scanner->scanner());
    service = std::make_unique<LibraryRootService>(*launcher, queue, clock);
    window = std::make_unique<QWidget>();
    window->resize(1200, 800);
}

// The window goes first, together with the screens in it, and the pool is closed next, so neither
// is left to call into the service, launcher or scanner as they are freed. The database is closed
// after its users.
void RootsScreenTest::TearDown() {
    window.reset();
    background.close();
    service.reset();
    launcher.reset();
    scanner.reset();
    // The pointer is still null when SetUp stopped at its first assertion, since TearDown runs
    // even then.
    if (database) (void)closeLibraryDatabase(database);
    setCurrentDatabase(nullptr);
}

QString RootsScreenTest::put(const QString& relativePath) {
    return writeFile(library(), relativePath, QByteArrayLiteral("not really a video"));
}

LibraryRoot RootsScreenTest::addScannedRoot(const QString& relativePath, const QString& kind) {
    const QString path = library() + QLatin1Char('/') + relativePath;
    QDir().mkpath(path);
    const auto added = service->addLibraryRoot(path, StoredRootKind::fromText(kind));
    // Two layers are checked: the outer value says the call itself worked, and an empty inner one
    // says the root was not refused.
    EXPECT_TRUE(added && !*added) << "the root was not added";
    // There may be no running scan to return, for instance when it has already ended, and then
    // there is nothing to wait for.
    if (auto scan = service->awaitRunningScanFor(path)) scan->waitForFinished();
    auto roots = database->run([](DbSession& session) { return loadLibraryRoots(session); });
    EXPECT_TRUE(roots.has_value());
    // The root is read back from the database so the caller gets the stored id and scan time.
    // After a failed load the loop runs over an empty list and falls through to the failure below.
    for (const LibraryRoot& root : roots ? *roots : std::vector<LibraryRoot>{}) {
        if (root.path == path) return root;
    }
    ADD_FAILURE() << "the root is not stored";
    return {};
}

// The result holds references and callbacks into this fixture, so a screen using it must be gone
// before TearDown frees the service.
LibraryRootsServices RootsScreenTest::services() {
    return LibraryRootsServices{database,
                                *service,
                                scanner->scanner(),
                                clock,
                                background.runner(),
                                [this](const QString& path) { return networkFolders.contains(path); },
                                [this] { ++providerRefreshes; }};
}

LibraryRootQuestions RootsScreenTest::questions() {
    LibraryRootQuestions scripted;
    scripted.folders.pickFolder = [this](QWidget*, const QString& title) {
        pickerTitles << title;
        return takeFirst(pickedFolders);
    };
    scripted.folders.askKind = [this](QWidget*, const QString& path) {
        kindQuestions << path;
        return takeFirst(answeredKinds);
    };
    // Removal questions and confirmations go into the same askedQuestions list, in the order they
    // were asked.
    scripted.askRemoval = [this](QWidget*, const RootQuestionText& question) {
        askedQuestions.push_back(question);
        return takeFirst(removalAnswers);
    };
    scripted.authorizeRemoval = [this](QWidget*) {
        ++lockQuestions;
        return lockAllows;
    };
    scripted.confirm = [this](QWidget*, const RootQuestionText& question) {
        askedQuestions.push_back(question);
        // With nothing scripted the answer is no, so an unexpected question cannot approve
        // anything.
        if (confirmations.empty()) return false;
        const bool yes = confirmations.front();
        confirmations.pop_front();
        return yes;
    };
    return scripted;
}

void RootsScreenTest::show(QWidget* screen) {
    screen->setParent(window.get());
    screen->resize(window->size());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    // Needed even though the window is already visible, because setParent() hides the widget it
    // moves.
    screen->show();
    // Notices stay until the test has read them; each is recorded as shown.
    NoticeHost::of(window.get())
        ->setScheduler([shown = shown_](std::chrono::milliseconds delay, QObject* context, std::function<void()>) {
            // The scheduler receives the bar as its context object; other contexts are ignored.
            // The callback is left unnamed and never called, so the bar does not time out.
            auto* bar = qobject_cast<NoticeBar*>(context);
            if (bar == nullptr) return;
            QStringList texts;
            for (const QLabel* label : bar->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) texts << label->text();
            }
            shown->push_back({bar->title(), bar->severity(), delay, texts.join(QLatin1Char('\n'))});
        });
}

std::vector<ShownNotice> RootsScreenTest::notices() const {
    return *shown_;
}

// Notices recorded earlier match too, so waiting again for a title already seen returns at once.
bool RootsScreenTest::waitForNotice(const QString& title, int ms) const {
    return QTest::qWaitFor(
        [&] {
            return std::any_of(shown_->begin(), shown_->end(),
                               [&](const ShownNotice& notice) { return notice.title == title; });
        },
        ms);
}

// Yields -1 for a failed query, a missing value or a value that is not an integer, so a check for
// 0 cannot pass by mistake.
qint64 RootsScreenTest::count(const QByteArray& sql) const {
    auto value = database->run([&](DbSession& session) { return session.queryValue(sql); });
    if (!value || !*value || !std::holds_alternative<qint64>(**value)) return -1;
    return std::get<qint64>(**value);
}

}  // namespace vlx::test
