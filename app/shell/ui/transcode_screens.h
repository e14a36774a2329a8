#pragma once

#include <functional>

class QWidget;

namespace vlx {

class AppProviders;
class ShellContext;
struct FileActionTarget;

// The home page "Shrink & Convert" over the application's library analysis.
QWidget* makeShrinkConvertPage(ShellContext& shell);

// The one-file "Shrink & Convert" action of the TV and Movies views: reads
// the capability report, the runnable profiles and the file's facts off the
// UI thread, opens the dialog over the view and queues what it chose.
std::function<void(QWidget* view, const FileActionTarget& target)> quickTranscodeOpener(AppProviders& providers);

}  // namespace vlx
