#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace vlx {

class PaintedPanel;

// The foot of the profile editor: sample file names, one per line, the
// "Test" button and, once a test has run, its output.
class ProfileTestPanel : public QWidget {
    Q_OBJECT
public:
    ProfileTestPanel(std::function<void(const QString&)> inputChanged, std::function<void()> run,
                     QWidget* parent = nullptr);

    // The output box shows while there is output.
    void showOutput(const std::optional<QString>& output);

private:
    void restyle();

    QPlainTextEdit* input_;
    PaintedPanel* outputBox_;
    QLabel* output_;
};

}  // namespace vlx
