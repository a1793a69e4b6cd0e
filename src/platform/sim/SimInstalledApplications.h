#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/InstalledApplications.h"

namespace ordalux {

class SimWorld;

// The installed applications of the simulated world: its installed apps (those marked
// noDisplay left out), its settings' default web browser and own application id.
class SimInstalledApplications final : public InstalledApplications {
  public:
    explicit SimInstalledApplications(SimWorld& world) : world_(world) {}
    SimInstalledApplications(const SimInstalledApplications&) = delete;
    SimInstalledApplications& operator=(const SimInstalledApplications&) = delete;

    std::vector<InstalledApplication> applications() override;
    std::optional<InstalledApplication> application(const std::string& id) override;
    std::optional<std::string> defaultWebBrowser() override;
    std::string ownID() override;

  private:
    SimWorld& world_;
};

}  // namespace ordalux
