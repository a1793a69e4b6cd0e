#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/layouts/AppChoice.h"
#include "core/base/Geometry.h"
#include "core/model/SceneRecord.h"
#include "core/spaces/SpaceInfo.h"

namespace ordalux {

class MainLoop;
class SceneStore;
class Workspace;

// The phase of one drag or resize gesture on a box.
enum class DragPhase { began, changed, ended };

// The editor of one scene's windows: every window record is a box on a canvas of the scene's
// own displays (top-left-origin global points, never the displays connected now). Nothing
// reaches the store until save(); dropping the model discards the edits.
class SceneStudioModel {
  public:
    struct Box {
        int id = 0;  // unique within the model, never reused
        WindowRecord record;
        bool isGhost = false;  // no running application had its id when made or last given one

        bool operator==(const Box&) const = default;
    };
    struct DesktopChoice {
        std::string uuid;
        std::string label;
        bool operator==(const DesktopChoice&) const = default;
    };

    // What the model asks of the computer.
    struct Services {
        Workspace& workspace;  // running applications
        MainLoop& loop;        // the time a save stamps
        std::string ownID;     // this program, never added nor put into a box
    };
    // What became of a save: stored; nothing stored because the scene is gone from the store
    // (there is nothing left to save into); or refused by the store, with the text that tells
    // the user why while the edits stay open.
    struct SaveResult {
        enum class Outcome { stored, sceneGone, refused };
        Outcome outcome = Outcome::stored;
        std::string message;  // for a refusal
        bool operator==(const SaveResult&) const = default;
    };
    using OnSave = std::function<SaveResult(const SceneRecord&)>;

    // `liveSpaces` are read by the caller once, when Desktops are enabled (else ignored).
    SceneStudioModel(SceneRecord scene, bool desktopsEnabled, std::vector<SpaceInfo> liveSpaces,
                     Services services, OnSave onSave);

    const std::vector<Box>& boxes() const { return boxes_; }
    const std::map<std::string, std::string>& desktopAssignments() const { return desktopAssignments_; }
    const std::vector<DisplayInfo>& displays() const { return displays_; }
    const SceneRecord& scene() const { return scene_; }
    bool desktopsEnabled() const { return desktopsEnabled_; }

    // The union of the scene's display frames; nothing without displays or when a display
    // frame is not finite (then no gesture or addition changes anything).
    std::optional<Rect> bounds() const;
    std::vector<DesktopChoice> desktopChoices() const;
    // Running regular applications not in any box, without this program, sorted by name.
    std::vector<AppChoice> addableApps() const;
    // The Desktop tag shown on a box of that application, if any; `missingDesktop` when the
    // assigned Desktop is not there now.
    std::optional<std::string> desktopLabel(const std::string& bundleID) const;
    static constexpr const char* missingDesktop = "Desktop missing";
    // A box's Desktop submenu: "Desktop for Mail".
    static std::string desktopMenuTitle(const std::string& appName);
    // The add picker when every running application already has a box.
    static constexpr const char* nothingToAdd = "Every running app is already in this scene.";

    // Translations are totals since the gesture began, in scene points. Both return whether
    // the frame was stored animated (only a move's drop is).
    bool move(int id, Size translation, DragPhase phase);
    bool resize(int id, Size translation, DragPhase phase);
    void beginDrag(int boxID);

    // False (nothing added) when the box would not have a finite frame, as a move would not.
    bool addApp(const std::string& bundleID, const std::string& appName);
    void replaceApp(int id, const std::string& bundleID, const std::string& appName);
    // The chooser's pick: this program itself, or an empty id, changes nothing.
    void replaceAppFromChooser(int id, const AppChoice& choice);
    void removeBox(int id);
    // A Space UUID assigns that Desktop; nothing removes the entry ("Any").
    void setDesktopAssignment(const std::string& bundleID, const std::optional<std::string>& spaceUUID);

    // Writes the boxes back into the scene (windows in list order with their stacking
    // position, savedAt now, assignments of applications still present), logs one line and
    // hands a copy to the save callback, answering what it answers (stored without one). The
    // boxes stay as they are whatever the answer, so a refused save can be mended and repeated.
    SaveResult save();

    // The edited parts of `edited` laid over `stored`, the scene as it is stored now: its
    // windows, savedAt and Desktop assignments; everything else (name, options, hot key,
    // gutter, displays) stays as stored, so a change made elsewhere while editing survives.
    static SceneRecord mergeEdits(SceneRecord stored, const SceneRecord& edited);
    // Done's write: the scene is read again from the store by id and the edits laid over it;
    // nothing is written when the scene is gone or the store refuses the result.
    static SaveResult storeEdits(SceneStore& store, const SceneRecord& edited);
    // What the user reads when the store refused the edits of the scene of that name.
    static std::string refusedText(const std::string& sceneName);

    // The frame limits of a box dragged over the union U: at least 60 points stay inside
    // horizontally, the top never rises above U and stays 40 points above its bottom.
    static constexpr double keepInsideX = 60;
    static constexpr double keepAboveBottom = 40;
    static constexpr double grid = 8;
    static constexpr double edgeTolerance = 6;
    static constexpr Size minimumSize{200, 150};
    static constexpr Size addedSize{900, 600};

  private:
    Box* find(int id);
    // The box with the frame it had when the gesture began (forgotten once it ends); nothing
    // for an unknown box or a gesture that never began.
    struct Gesture {
        Box* box;
        Rect start;
    };
    std::optional<Gesture> gestureStart(int id, DragPhase phase);
    std::vector<std::string> runningIDs() const;
    void reassignDisplay(Box& box);
    std::vector<Rect> displayFrames() const;

    std::vector<Box> boxes_;
    std::map<std::string, std::string> desktopAssignments_;
    std::vector<SpaceInfo> desktops_;
    bool desktopsEnabled_;
    std::vector<DisplayInfo> displays_;
    SceneRecord scene_;
    Services services_;
    OnSave onSave_;
    int nextID_ = 0;
    std::map<int, Rect> dragStartFrames_;
};

}  // namespace ordalux
