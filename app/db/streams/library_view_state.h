#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vlx {

// The small view-state values that several screens share: the selected page
// of the home shell and the selected sections of three pages, and a one-shot
// request for the subtitle page. Lives on the UI thread.
class LibraryViewState final : public QObject {
    Q_OBJECT

public:
    // The home shell's page list puts "Dashboard" at index 4.
    static constexpr int kDashboardPage = 4;

    using QObject::QObject;

    int shellPage() const { return shellPage_; }
    int maintenanceSection() const { return maintenanceSection_; }
    int organizationSection() const { return organizationSection_; }
    int shrinkConvertSection() const { return shrinkConvertSection_; }
    // Set by a page before it sends the user to the subtitle page, which acts
    // on it and clears it.
    const std::optional<QString>& subtitleToolRequest() const { return subtitleToolRequest_; }

    void setShellPage(int page);
    void setMaintenanceSection(int section);
    void setOrganizationSection(int section);
    void setShrinkConvertSection(int section);
    void setSubtitleToolRequest(std::optional<QString> request);

Q_SIGNALS:
    void changed();

private:
    void update(int& field, int value);

    int shellPage_ = kDashboardPage;
    int maintenanceSection_ = 0;
    int organizationSection_ = 0;
    int shrinkConvertSection_ = 0;
    std::optional<QString> subtitleToolRequest_;
};

}  // namespace vlx
