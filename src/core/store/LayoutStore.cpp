#include "core/store/LayoutStore.h"

#include <algorithm>

#include "core/base/AppLog.h"
#include "core/base/Paths.h"
#include "core/model/RecordEquality.h"
#include "core/store/JSONStoreCoding.h"

namespace ordalux {

template class JSONStore<LayoutFile>;

LayoutStore::LayoutStore(JSONStoreOptions options) : store_(Paths::file(fileName), std::move(options)) {
    if (auto loaded = store_.load()) file_ = std::move(*loaded);
}

std::shared_ptr<LayoutStore> LayoutStore::make(JSONStoreOptions options) {
    return std::make_shared<LayoutStore>(std::move(options));
}

const Layout* LayoutStore::find(const std::string& configID) const {
    for (const Layout& layout : file_.layouts)
        if (RecordEquality::text(layout.configID, configID)) return &layout;
    return nullptr;
}

std::optional<Layout> LayoutStore::layout(const std::string& configID) const {
    if (const Layout* found = find(configID)) return *found;
    return std::nullopt;
}

std::string LayoutStore::deskName(const std::string& configID) const {
    const Layout* found = find(configID);
    return found ? found->name : std::string(defaultDeskName);
}

void LayoutStore::saveLearned(const Layout& layout) {
    auto stored = std::find_if(file_.layouts.begin(), file_.layouts.end(), [&](const Layout& candidate) {
        return RecordEquality::text(candidate.configID, layout.configID);
    });
    if (stored != file_.layouts.end()) {
        // The desk keeps the name the user gave it.
        std::string name = stored->name;
        *stored = layout;
        stored->name = std::move(name);
    } else {
        file_.layouts.push_back(layout);
    }
    store_.save(file_);
    AppLog::shared().log("learned layout: " + std::to_string(layout.windows.size()) + " windows for " +
                         deskName(layout.configID) + " [" + layout.layoutName + "]");
}

void LayoutStore::renameDesk(const std::string& configID, const std::string& name) {
    for (Layout& layout : file_.layouts) {
        if (RecordEquality::text(layout.configID, configID)) {
            layout.name = name;
            store_.save(file_);
            return;
        }
    }
}

void LayoutStore::forgetDesk(const std::string& configID) {
    std::erase_if(file_.layouts,
                  [&](const Layout& layout) { return RecordEquality::text(layout.configID, configID); });
    store_.save(file_);
}

}  // namespace ordalux
