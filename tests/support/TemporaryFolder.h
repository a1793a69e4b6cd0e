#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace ordalux::testsupport {

// Makes a new folder <temp>/<prefix>XXXXXX, readable, writable and searchable by its owner only;
// throws std::runtime_error when it cannot. In a test process <temp> is the process's own
// (support/PrivateHome.cpp): what a killed test leaves there goes with it.
inline std::filesystem::path makeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

}  // namespace ordalux::testsupport
