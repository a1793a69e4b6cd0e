#include "app/layouts/SceneStudioModel.h"

#include <algorithm>
#include <set>

#include "app/layouts/CanvasGeometry.h"
#include "core/async/MainLoop.h"
#include "core/base/AppLog.h"
#include "core/spaces/DesktopResolution.h"
#include "core/store/SceneStore.h"
#include "core/windows/RubberBand.h"
#include "core/windows/SnapEngine.h"
#include "platform/Workspace.h"

namespace ordalux {

SceneStudioModel::SceneStudioModel(SceneRecord scene, bool desktopsEnabled, std::vector<SpaceInfo> liveSpaces,
                                   Services services, OnSave onSave)
    : desktopAssignments_(scene.desktopAssignments),
      desktops_(desktopsEnabled ? std::move(liveSpaces) : std::vector<SpaceInfo>{}),
      desktopsEnabled_(desktopsEnabled),
      displays_(scene.layout.displays),
      scene_(std::move(scene)),
      services_(std::move(services)),
      onSave_(std::move(onSave)) {
    const std::vector<std::string> running = runningIDs();
    for (const WindowRecord& record : scene_.layout.windows) {
        const bool ghost = std::find(running.begin(), running.end(), record.bundleID) == running.end();
        boxes_.push_back(Box{nextID_++, record, ghost});
    }
}

std::vector<std::string> SceneStudioModel::runningIDs() const {
    // Every process with an id counts, whatever its activation policy.
    std::vector<std::string> ids;
    for (const auto& app : services_.workspace.runningApplications())
        if (app.bundleIdentifier) ids.push_back(*app.bundleIdentifier);
    return ids;
}

std::optional<Rect> SceneStudioModel::bounds() const {
    const std::vector<Rect> frames = displayFrames();
    for (const Rect& f : frames)
        if (!f.isFinite()) return std::nullopt;
    return unionOfFrames(frames);
}

std::vector<Rect> SceneStudioModel::displayFrames() const {
    std::vector<Rect> frames;
    for (const DisplayInfo& d : displays_) frames.push_back(d.frame);
    return frames;
}

std::vector<SceneStudioModel::DesktopChoice> SceneStudioModel::desktopChoices() const {
    std::vector<DesktopChoice> out;
    for (const SpaceInfo& space : desktops_)
        out.push_back(DesktopChoice{space.uuid, DesktopResolution::label(space, displays_)});
    return out;
}

std::vector<AppChoice> SceneStudioModel::addableApps() const {
    std::set<std::string> inScene;
    for (const Box& box : boxes_) inScene.insert(box.record.bundleID);
    std::vector<AppChoice> out;
    const Pid own = services_.workspace.currentProcessID();
    for (const auto& app : services_.workspace.runningApplications()) {
        if (app.activationPolicy != ActivationPolicy::regular || !app.bundleIdentifier) continue;
        const std::string& id = *app.bundleIdentifier;
        // This program, by its process whatever the desktop calls it, and by its id.
        if (app.pid == own || inScene.count(id) || id == services_.ownID) continue;
        // One entry per application, however many processes it runs.
        if (std::any_of(out.begin(), out.end(), [&](const AppChoice& c) { return c.bundleID == id; }))
            continue;
        out.push_back(AppChoice{id, app.localizedName.value_or(id)});
    }
    sortByName(out);
    return out;
}

std::optional<std::string> SceneStudioModel::desktopLabel(const std::string& bundleID) const {
    if (!desktopsEnabled_) return std::nullopt;
    auto assigned = desktopAssignments_.find(bundleID);
    if (assigned == desktopAssignments_.end()) return std::nullopt;
    for (const SpaceInfo& space : desktops_)
        if (space.uuid == assigned->second) return DesktopResolution::label(space, displays_);
    return std::string(missingDesktop);
}

std::string SceneStudioModel::desktopMenuTitle(const std::string& appName) {
    return "Desktop for " + appName;
}

SceneStudioModel::Box* SceneStudioModel::find(int id) {
    auto it = std::find_if(boxes_.begin(), boxes_.end(), [id](const Box& b) { return b.id == id; });
    return it == boxes_.end() ? nullptr : &*it;
}

void SceneStudioModel::beginDrag(int boxID) {
    if (Box* box = find(boxID)) dragStartFrames_[boxID] = box->record.frame;
}

std::optional<SceneStudioModel::Gesture> SceneStudioModel::gestureStart(int id, DragPhase phase) {
    if (phase == DragPhase::began) beginDrag(id);
    Box* box = find(id);
    if (!box) return std::nullopt;
    auto start = dragStartFrames_.find(id);
    if (start == dragStartFrames_.end()) return std::nullopt;
    const Gesture gesture{box, start->second};
    if (phase == DragPhase::ended) dragStartFrames_.erase(start);
    return gesture;
}

bool SceneStudioModel::move(int id, Size translation, DragPhase phase) {
    const auto gesture = gestureStart(id, phase);
    if (!gesture) return false;
    Box* box = gesture->box;
    const Rect s = gesture->start;
    const auto u = bounds();
    // A translation that is not a number (a canvas of no size) never reaches a frame.
    if (!u || !translation.isFinite()) return false;
    const Rect r = s.offsetBy(translation.width, translation.height);
    const double minX = u->minX() - r.width() + keepInsideX, maxX = u->maxX() - keepInsideX;
    const double minY = u->minY(), maxY = u->maxY() - keepAboveBottom;
    double x = 0, y = 0;
    if (phase == DragPhase::ended) {
        x = std::min(maxX, std::max(minX, r.minX()));
        y = std::min(maxY, std::max(minY, r.minY()));
    } else {
        x = RubberBand::clamp(r.minX(), minX, maxX, u->width());
        y = RubberBand::clamp(r.minY(), minY, maxY, u->height());
    }
    const Rect snapped =
        SnapEngine::snap(Rect::make(x, y, r.width(), r.height()), displayFrames(), grid, edgeTolerance);
    if (!snapped.isFinite()) return false;
    box->record.frame = snapped;
    reassignDisplay(*box);
    return phase == DragPhase::ended;
}

bool SceneStudioModel::resize(int id, Size translation, DragPhase phase) {
    const auto gesture = gestureStart(id, phase);
    if (!gesture) return false;
    Box* box = gesture->box;
    const Rect s = gesture->start;
    if (!translation.isFinite()) return false;
    const Rect grown = SnapEngine::snapGrowth(
        Rect::make(s.origin.x, s.origin.y, s.width() + translation.width, s.height() + translation.height),
        displayFrames(), grid, edgeTolerance, minimumSize);
    if (!grown.isFinite()) return false;
    box->record.frame = grown;
    reassignDisplay(*box);
    return false;
}

void SceneStudioModel::reassignDisplay(Box& box) {
    if (displays_.empty()) return;
    std::size_t best = 0;
    double bestArea = -1;
    for (std::size_t i = 0; i < displays_.size(); ++i) {
        auto overlap = displays_[i].frame.intersection(box.record.frame);
        const double area = overlap ? overlap->area() : 0;
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    box.record.displayUUID = displays_[best].uuid;
}

bool SceneStudioModel::addApp(const std::string& bundleID, const std::string& appName) {
    const auto u = bounds();
    // Without displays there is no canvas to add to.
    if (!u) return false;
    const Rect frame = Rect::make(u->midX() - addedSize.width / 2, u->midY() - addedSize.height / 2,
                                  addedSize.width, addedSize.height);
    // Displays near the end of the numbers have no centre that is a number: the scene could
    // not be stored with such a box.
    if (!frame.isFinite()) return false;
    std::string displayUUID = displays_.front().uuid;
    for (const DisplayInfo& d : displays_)
        if (d.frame.intersects(frame)) {
            displayUUID = d.uuid;
            break;
        }
    WindowRecord record;
    record.appName = appName;
    record.bundleID = bundleID;
    record.displayUUID = displayUUID;
    record.frame = frame;
    record.zOrder = static_cast<std::int64_t>(boxes_.size());
    const auto running = runningIDs();
    const bool ghost = std::find(running.begin(), running.end(), bundleID) == running.end();
    boxes_.push_back(Box{nextID_++, std::move(record), ghost});
    return true;
}

void SceneStudioModel::replaceApp(int id, const std::string& bundleID, const std::string& appName) {
    Box* box = find(id);
    if (!box) return;
    box->record.appName = appName;
    box->record.bundleID = bundleID;
    box->record.title.clear();
    const auto running = runningIDs();
    box->isGhost = std::find(running.begin(), running.end(), bundleID) == running.end();
}

void SceneStudioModel::replaceAppFromChooser(int id, const AppChoice& choice) {
    if (choice.bundleID.empty() || choice.bundleID == services_.ownID) return;
    replaceApp(id, choice.bundleID, choice.name.empty() ? choice.bundleID : choice.name);
}

void SceneStudioModel::removeBox(int id) {
    std::erase_if(boxes_, [id](const Box& b) { return b.id == id; });
    dragStartFrames_.erase(id);
}

void SceneStudioModel::setDesktopAssignment(const std::string& bundleID,
                                            const std::optional<std::string>& spaceUUID) {
    if (spaceUUID)
        desktopAssignments_[bundleID] = *spaceUUID;
    else
        desktopAssignments_.erase(bundleID);
}

SceneStudioModel::SaveResult SceneStudioModel::save() {
    std::vector<WindowRecord> windows;
    std::set<std::string> present;
    int ghosts = 0;
    for (const Box& box : boxes_) {
        WindowRecord record = box.record;
        record.zOrder = static_cast<std::int64_t>(windows.size());
        windows.push_back(std::move(record));
        present.insert(box.record.bundleID);
        if (box.isGhost) ++ghosts;
    }
    scene_.layout.windows = std::move(windows);
    scene_.layout.savedAt = services_.loop.wallNow();
    std::map<std::string, std::string> kept;
    for (const auto& [bundleID, space] : desktopAssignments_)
        if (present.count(bundleID)) kept.emplace(bundleID, space);
    scene_.desktopAssignments = std::move(kept);
    AppLog::shared().log("scene edited: " + scene_.id.uuidString() + ", " + std::to_string(boxes_.size()) +
                         " boxes (" + std::to_string(ghosts) + " ghost), " +
                         std::to_string(scene_.desktopAssignments.size()) + " desktop assignment(s)");
    if (!onSave_) return {};
    return onSave_(scene_);
}

SceneRecord SceneStudioModel::mergeEdits(SceneRecord stored, const SceneRecord& edited) {
    stored.layout.windows = edited.layout.windows;
    stored.layout.savedAt = edited.layout.savedAt;
    stored.desktopAssignments = edited.desktopAssignments;
    return stored;
}

SceneStudioModel::SaveResult SceneStudioModel::storeEdits(SceneStore& store, const SceneRecord& edited) {
    auto stored = store.scene(edited.id);
    if (!stored) return {SaveResult::Outcome::sceneGone, {}};
    const std::string name = stored->name;
    // The store logs why it refused; the user is told here.
    if (!store.update(mergeEdits(std::move(*stored), edited)))
        return {SaveResult::Outcome::refused, refusedText(name)};
    return {};
}

std::string SceneStudioModel::refusedText(const std::string& sceneName) {
    return "Your changes to \u201c" + sceneName +
           "\u201d couldn\u2019t be saved: a window\u2019s place or size is too large to be written down. "
           "Move or remove that window, then press Done again.";
}

}  // namespace ordalux
