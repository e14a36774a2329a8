#pragma once

#include <QSet>
#include <QString>

#include <functional>

class QWidget;

namespace vlx {

class AppProviders;
class ShellContext;
struct FileActionTarget;

// The home page "Shrink & Convert" over the application's library analysis.
QWidget* makeShrinkConvertPage(ShellContext& shell);

// Keeps `apply` fed, for as long as `page` lives, with the library files the
// last analysis found worth converting ("could be smaller").
void followWorthConverting(AppProviders& providers, QWidget* page, std::function<void(QSet<QString>)> apply);

// The one-file "Shrink & Convert" action of the TV and Movies views: reads
// the capability report, the runnable profiles and the file's facts off the
// UI thread, opens the dialog over the view and queues what it chose.
std::function<void(QWidget* view, const FileActionTarget& target)> quickTranscodeOpener(AppProviders& providers);
// The file actions' "Tracks": Shrink & Convert on its Tracks tab, and the hint
// that the file is found in its list.
std::function<void(QWidget* view, const FileActionTarget& target)> tracksTabOpener(ShellContext& shell);

}  // namespace vlx
