#pragma once

#include "app/naming/regex_tester.h"
#include "app/naming/ui/regex_tester/regex_results_document.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTextBrowser;

namespace vlx {

// What one test run reads from the boxes.
struct RegexTesterInput {
    QString pattern;
    QString sample;
    QString replacement;
    bool caseSensitive = true;

    bool operator==(const RegexTesterInput&) const = default;
};

using RegexTesterEvaluation = std::function<RegexTesterResult(const RegexTesterInput&)>;

// The modal regex tester: a pattern, sample lines and an optional
// replacement, and for every line where the pattern matches, its groups and
// the line as the regex-replace rule renames it. It stores nothing.
//
// A user pattern can take long on long lines, so the test runs on a thread of
// the dialog's own once typing has paused for kSettleDelay; at most one run
// is under way, and a result is shown only while the boxes still hold what it
// was computed from.
class RegexTesterDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSettleDelay{250};
    // Of the sample names, only this many fill the test strings box.
    static constexpr int kMaxLoadedSampleNames = 200;

    // `sampleFileNames` are the Track Record's original file names, newest
    // first; `evaluation` replaces the real test (tests only).
    explicit RegexTesterDialog(QStringList sampleFileNames, QWidget* parent = nullptr,
                               RegexTesterEvaluation evaluation = {});
    ~RegexTesterDialog() override;

private:
    void buildContent();
    void restyle();
    RegexTesterInput currentInput() const;
    void inputChanged();
    void runLatest();
    void display(const RegexTesterResult& result);
    void loadSampleNames();

    QStringList sampleFileNames_;
    RegexTesterEvaluation evaluation_;
    RegexTesterResult shown_;
    RegexResultsLook look_;
    QTimer settle_;
    bool running_ = false;
    bool rerunWanted_ = false;

    QLineEdit* pattern_ = nullptr;
    QCheckBox* caseSensitive_ = nullptr;
    QPlainTextEdit* sample_ = nullptr;
    QLineEdit* replacement_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* errorText_ = nullptr;
    QFrame* warningBar_ = nullptr;
    QLabel* warningText_ = nullptr;
    QLabel* summary_ = nullptr;
    QStackedWidget* resultsArea_ = nullptr;
    QTextBrowser* results_ = nullptr;
    QLabel* noResults_ = nullptr;
    // Last member: destroyed first, so a run still under way ends before
    // anything it could report to goes.
    QThreadPool pool_;
};

// Opens the tester without sample names, modal over `parent`.
void openRegexTester(QWidget* parent);
// Opens the tester offering the given Track Record names (newest first).
void openRegexTesterWithSamples(QWidget* parent, const QStringList& sampleFileNames);

}  // namespace vlx
