#pragma once

#include "app/views/dashboard/pages/dashboard_page.h"

#include <QString>

#include <vector>

namespace vlx {

class Clock;

// The document that carries dashboard pages from one installation to another
// through the clipboard.
inline constexpr const char* kLayoutDocumentSchema = "vlx-dashboard-layout";
inline constexpr int kLayoutDocumentVersion = 1;

// A pasted layout larger than this is refused as not being a layout at all.
inline constexpr qsizetype kLayoutDocumentMaxBytes = 1024 * 1024;

// The document of `pages` (two-space indented), stamped with the clock's
// local time; `scope` is "active" or "all".
QString buildLayoutDocument(const std::vector<DashboardPage>& pages, const QString& scope, const Clock& clock);

// The pages of a pasted document, or the message that tells the user why it
// was refused (the pages are then empty).
struct LayoutImport {
    std::vector<DashboardPage> pages;
    QString error;
};

// Reads a document whose text the caller has trimmed. Pages that do not read
// are skipped as long as one does.
LayoutImport parseLayoutDocument(const QString& text);

// What the import box's text gives: trimmed, refused when blank or too large,
// then read. Runs on any thread; the dialog runs it off the UI thread.
LayoutImport readPastedLayout(const QString& pasted);

// Appends imported pages to the working list as ordinary pages: an id already
// in the list (or given earlier in the same merge) is replaced by a fresh
// page_<n>, and a card id repeated within a page gets a suffix so each card
// can be told apart.
void mergeImportedPages(std::vector<DashboardPage>& working, const std::vector<DashboardPage>& imported);

}  // namespace vlx
