#pragma once

#include <string>
#include <vector>

#include "core/base/Uuid.h"
#include "core/model/SceneRecord.h"

namespace ordalux {

// Ordering, search and lookup of scenes for the Shortcuts actions. Names are compared without
// regard to letter case or diacritics, and without a locale.
namespace SceneCatalog {

// The current desk's scenes first; then by name; then the earlier created first; otherwise
// the given order is kept.
std::vector<SceneRecord> ordered(const std::vector<SceneRecord>& scenes, const std::string& currentConfigID);

// The scenes whose name contains the query (trimmed of white space at both ends), in the given
// order; every scene when the trimmed query is empty.
std::vector<SceneRecord> matching(const std::vector<SceneRecord>& scenes, const std::string& query);

// The scenes for the ids, in the order of the ids: unknown ids are skipped, a repeated id
// repeats its scene, and of scenes sharing an id the first is used.
std::vector<SceneRecord> lookup(const std::vector<SceneRecord>& scenes, const std::vector<Uuid>& ids);

}  // namespace SceneCatalog
}  // namespace ordalux
