#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/PrivateSpaces.h"

namespace ordalux {

// One call of the program on the private Spaces functions, with its virtual time.
struct SimPrivateSpacesCall {
    enum class Kind { open, lookUp, mainConnectionID, copyManagedDisplaySpaces };
    Duration time{0};
    Kind kind = Kind::open;
    std::string name;       // the path opened or the symbol looked up
    std::int64_t code = 0;  // the open mode, or the connection passed to the copy

    bool operator==(const SimPrivateSpacesCall&) const = default;
};

// The private framework in memory. It answers only for the real framework path and symbol
// names; the framework or either function can be made missing. The Spaces list it hands
// out is whatever the test (or the world) sets.
class SimPrivateSpaces final : public PrivateSpaces {
  public:
    static constexpr const char* frameworkPath =
        "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
    static constexpr const char* mainConnectionSymbol = "CGSMainConnectionID";
    static constexpr const char* copySpacesSymbol = "CGSCopyManagedDisplaySpaces";

    struct Availability {
        bool framework = true;
        bool mainConnectionID = true;
        bool copyManagedDisplaySpaces = true;
    };

    explicit SimPrivateSpaces(MainLoop& loop) : loop_(loop) {}
    SimPrivateSpaces(const SimPrivateSpaces&) = delete;
    SimPrivateSpaces& operator=(const SimPrivateSpaces&) = delete;

    bool open(const std::string& path, int mode) override;
    MainConnectionID lookUpMainConnectionID(const std::string& symbol) override;
    CopyManagedDisplaySpaces lookUpCopyManagedDisplaySpaces(const std::string& symbol) override;

    void setAvailability(Availability availability) { availability_ = availability; }
    void setConnectionID(std::int32_t connection) { connection_ = connection; }
    // What the copy function returns for this process's connection (nothing: it returns none);
    // replaces a source set before.
    void setManagedDisplaySpaces(std::optional<PropertyList> spaces) {
        spaces_ = std::move(spaces);
        source_ = nullptr;
    }
    // Asked for the answer at every call instead (a world that keeps its Spaces live).
    void setManagedDisplaySpacesSource(std::function<std::optional<PropertyList>()> source) {
        source_ = std::move(source);
    }

    const std::vector<SimPrivateSpacesCall>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }
    std::size_t count(SimPrivateSpacesCall::Kind kind) const;

  private:
    void record(SimPrivateSpacesCall::Kind kind, std::string name, std::int64_t code);

    MainLoop& loop_;
    Availability availability_;
    bool loaded_ = false;
    std::int32_t connection_ = 0x1a03;
    std::optional<PropertyList> spaces_;
    std::function<std::optional<PropertyList>()> source_;
    std::vector<SimPrivateSpacesCall> journal_;
};

}  // namespace ordalux
