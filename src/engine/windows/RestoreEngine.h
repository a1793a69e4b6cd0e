#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/model/Layout.h"
#include "core/model/RestoreReport.h"
#include "core/store/AppRuleStore.h"
#include "platform/Platform.h"

namespace ordalux {

// Puts a saved layout back onto the live windows of other applications and reports what
// happened. A restore runs synchronously from start to report: undo snapshot, grouping by
// application, rules, matching, one glide of every window, verification, log.
class RestoreEngine final : public std::enable_shared_from_this<RestoreEngine> {
  public:
    static std::shared_ptr<RestoreEngine> create(Platform platform, std::shared_ptr<AppRuleStore> rules);

    RestoreEngine(const RestoreEngine&) = delete;
    RestoreEngine& operator=(const RestoreEngine&) = delete;

    // Asked once per restore whether windows may glide; the owner wires it to its preference.
    std::function<bool()> animationEnabled = [] { return true; };

    // `alsoRestoreSize`: set every window's size too (a rule may ask for it on its own).
    // `revive`: include minimized windows and un-minimize them, and ask a running application
    // without windows to open one. `recordUndo`: replace `lastUndo` with the live windows first.
    RestoreReport apply(const Layout& layout, bool alsoRestoreSize, bool revive, bool recordUndo);

    // Applies the last undo snapshot (taking it), recording a new one, so a second undo
    // swaps the two arrangements back. Nothing when there is no snapshot.
    std::optional<RestoreReport> undoLast(bool alsoRestoreSize);

    // The arrangement captured before the last restore that recorded undo.
    const std::optional<Layout>& lastUndo() const { return lastUndo_; }
    // True from the start of `apply` until it returns.
    bool isRestoring() const { return isRestoring_; }

    std::shared_ptr<AppRuleStore> rules() const { return rules_; }

  private:
    struct Passkey {};

  public:
    RestoreEngine(Passkey, Platform platform, std::shared_ptr<AppRuleStore> rules);

  private:
    Platform platform_;
    std::shared_ptr<AppRuleStore> rules_;
    std::optional<Layout> lastUndo_;
    bool isRestoring_ = false;
};

// The note lines of a restore report. Their beginnings and endings are read back by the
// outcome lines, so the wording is fixed.
namespace RestoreNotes {
std::string ignoredByRule(const std::string& appName);
std::string appNotRunning(const std::string& appName);
std::string reopened(const std::string& appName);
std::string noWindows(const std::string& appName);
std::string windowGone(const std::string& appName, const std::string& title);
std::string resizeRefused(const std::string& appName, const std::string& title);
std::string couldNotMove(const std::string& appName, const std::string& title);
}  // namespace RestoreNotes

}  // namespace ordalux
