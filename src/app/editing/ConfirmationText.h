#pragma once

namespace ordalux {

// What the windows ask before something goes for good: the question, what removing it means
// (empty: nothing more to say) and the destructive button's title.
struct ConfirmationText {
    const char* title;
    const char* message;
    const char* action;
};

// Removing a scene or a desk's layout never moves a window: the message says so.
inline constexpr ConfirmationText deleteSceneQuestion{
    "Delete this scene?", "The scene is removed. Windows on your desk stay where they are.", "Delete scene"};
inline constexpr ConfirmationText forgetDeskQuestion{
    "Forget this desk?", "Its layout is removed. Windows on your desk stay where they are.", "Forget desk"};
inline constexpr ConfirmationText deleteTriggerQuestion{"Delete this trigger?", "", "Delete trigger"};

}  // namespace ordalux
