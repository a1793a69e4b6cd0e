#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/Layout.h"
#include "core/store/JSONStore.h"

namespace ordalux {

// Instantiated in the store's own file, where its JSON coding is.
extern template class JSONStore<LayoutFile>;

// Owns layouts.json: the learned layout of every desk and the desk names. Loads once when
// created, answers from memory and rewrites the whole file after every change.
class LayoutStore final {
  public:
    static constexpr const char* fileName = "layouts.json";
    static constexpr const char* defaultDeskName = "Desk setup";

    explicit LayoutStore(JSONStoreOptions options = {});
    static std::shared_ptr<LayoutStore> make(JSONStoreOptions options = {});
    LayoutStore(const LayoutStore&) = delete;
    LayoutStore& operator=(const LayoutStore&) = delete;

    std::vector<Layout> allLayouts() const { return file_.layouts; }
    // The first layout of the desk, or nothing.
    std::optional<Layout> layout(const std::string& configID) const;
    // The desk's name, or "Desk setup" when it has no layout.
    std::string deskName(const std::string& configID) const;

    // Replaces the desk's layout in place (keeping the name the desk has) or appends it; saves
    // and logs "learned layout: ...".
    void saveLearned(const Layout& layout);
    // Renames the desk's first layout and saves; nothing happens for an unknown desk.
    void renameDesk(const std::string& configID, const std::string& name);
    // Removes every layout of the desk and saves (also when there was none).
    void forgetDesk(const std::string& configID);

    const LayoutFile& file() const { return file_; }

  private:
    const Layout* find(const std::string& configID) const;

    JSONStore<LayoutFile> store_;
    LayoutFile file_;
};

}  // namespace ordalux
