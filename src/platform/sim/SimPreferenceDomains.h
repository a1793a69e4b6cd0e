#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/PreferenceDomains.h"

namespace ordalux {

// One call of the program on the preference domains, with its virtual time.
struct SimPreferenceCall {
    enum class Kind { synchronize, copyValue };
    Duration time{0};
    Kind kind = Kind::copyValue;
    std::string domain;
    std::string key;                    // empty for synchronize
    std::optional<PropertyList> value;  // what a read answered

    bool operator==(const SimPreferenceCall&) const = default;
};

// Preference domains in memory, served as the system's preference service serves them: every
// read answers what other programs have stored at that moment, synchronised or not, and
// `synchronize` changes nothing but is journaled, so tests can tell which reads came after
// one. Timed writes (the Dock recording a binding 1 s after a press) are kept in a timeline
// and applied whenever the program touches the domains.
class SimPreferenceDomains final : public PreferenceDomains {
  public:
    explicit SimPreferenceDomains(MainLoop& loop) : loop_(loop) {}
    SimPreferenceDomains(const SimPreferenceDomains&) = delete;
    SimPreferenceDomains& operator=(const SimPreferenceDomains&) = delete;

    void synchronize(const std::string& domain) override;
    std::optional<PropertyList> copyValue(const std::string& key, const std::string& domain) override;

    // Another program stores a value now (nothing: removes the key).
    void store(const std::string& domain, const std::string& key, std::optional<PropertyList> value);
    // ... or `delay` from now.
    void storeAfter(Duration delay, const std::string& domain, const std::string& key,
                    std::optional<PropertyList> value);

    // Run before every call of the program and every look at what is stored, so that a world
    // holding these domains brings its own timed changes up to date first.
    void setBeforeEachCall(std::function<void()> hook) { beforeEachCall_ = std::move(hook); }

    // What is stored, as another program would read it (nothing journaled).
    std::optional<PropertyList> stored(const std::string& domain, const std::string& key);

    const std::vector<SimPreferenceCall>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }
    std::size_t synchronizeCount(const std::string& domain) const;
    std::size_t readCount(const std::string& domain, const std::string& key) const;

  private:
    using Domain = std::map<std::string, PropertyList>;
    struct PendingWrite {
        Duration due{0};
        std::string domain;
        std::string key;
        std::optional<PropertyList> value;
    };

    void applyDue();
    void apply(const std::string& domain, const std::string& key, std::optional<PropertyList> value);

    MainLoop& loop_;
    std::map<std::string, Domain> disk_;
    std::vector<PendingWrite> timeline_;  // in the order scheduled
    std::vector<SimPreferenceCall> journal_;
    std::function<void()> beforeEachCall_;
};

}  // namespace ordalux
