#pragma once

#include <QSize>
#include <QWidget>

#include <functional>
#include <unordered_map>

#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/async/MainLoop.h"
#include "core/base/Signal.h"
#include "core/base/Uuid.h"
#include "core/model/KeyNames.h"

class QGridLayout;
class QVBoxLayout;
class QAbstractButton;

namespace ordalux {

class PanelRow;
class SceneList;
class StyledLabel;
class SymbolView;
class ToggleSwitch;
class KeycapBadge;

// The content of the menu-bar panel: one column 320 wide showing the desk's state and
// offering every action of the menu bar. It reads the panel model and the preferences and
// redraws when they change; it writes only two preferences (the master switch and the tip's
// dismissal) and hands every other action to a callback of the model. Every action but the
// switch, the tip's dismiss button and Quit asks the panel to close first (onRequestClose),
// then runs the callback the model holds at the time of the click.
//
// The panel window creates it once and keeps it; the delays it runs (the 3 s last-action
// hide and the resize 0.38 s after the tip is dismissed) are timers of the given loop and
// run whether the panel is shown or not.
//
// Child widgets carry object names for tests and tools: "enableSwitch", "deskCard",
// "displaySymbol", "deskName", "displayNames", "statusBase", "statusAction", "pausedMessage",
// "restoreButton", "restoreTitle", "restoreKeycap", "permissionPrompt",
// "grantPermissionButton", "blockedMessage", "tipCard", "tipSetOne", "tipDismiss",
// "sceneRow" (property "sceneId"), "sceneName", "sceneKeycap", "saveSceneRow", "stashRow",
// "stashSymbol", "stashTitle", "stashKeycap", "layoutsRow", "settingsRow", "updatesRow",
// "quitRow".
class MenuPanelView final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int panelWidth = 320;
    static constexpr Duration lastActionDuration = std::chrono::seconds(3);
    static constexpr Duration resizeAfterTipDismissal = std::chrono::milliseconds(380);

    MenuPanelView(PanelModel& model, Prefs& prefs, MainLoop& loop, QWidget* parent = nullptr);
    ~MenuPanelView() override;

    // The size the panel window should take: 320 wide and as tall as the content is at that
    // width (word-wrapped texts included), without a block that is leaving. Right also before
    // the view is first shown. It drops the layouts' cached sizes (which posts layout requests),
    // so call it when the window opens or on onContentResize, not from a layout-request handler.
    // Content taller than `maxHeight` is made to fit it by scrolling the scene rows in a shorter
    // list, as short as it takes (the rest of the panel must stay on a short screen); the list
    // keeps that height until the next call. Where the panel is too tall even without rows, the
    // size returned is taller than `maxHeight` (the panel then scrolls as a whole) and the list
    // takes at most half of `maxHeight`.
    QSize fittingSize(int maxHeight = QWIDGETSIZE_MAX);
    // The scene rows' list.
    SceneList* sceneList() const { return sceneList_; }

    // "Check for Updates…", after the panel has closed: the application wires it to the update
    // centre's manual check. Does nothing until set.
    Callback<> onCheckForUpdates;
    // "Quit Ordalux": asks the application to terminate (the application wires it to its own
    // termination path). When unset the view calls QCoreApplication::quit().
    Callback<> onQuit;
    // How the hot keys' texts name their keys (the glyphs by default); redraws them.
    void setKeyNameStyle(KeyNameStyle style);
    KeyNameStyle keyNameStyle() const { return keyNames_; }
    // The desktop's reduce-motion setting, asked at each animation; off when unset.
    std::function<bool()> reduceMotion;

    // The status line's view state.
    bool actionVisible() const { return actionVisible_; }
    int actionToken() const { return actionToken_; }

  private:
    void build();
    QWidget* buildHeader();
    QWidget* buildDeskCard();
    QWidget* buildStatusLine();
    QWidget* buildRestoreArea();
    QWidget* buildTipCard();
    QWidget* buildScenesSection();
    QWidget* buildStashRow();
    QWidget* buildMenuRows();
    PanelRow* makeMenuRow(const QString& title, const char* objectName);

    // The fitting size with the scene list as it is sized now.
    QSize naturalSize() const;
    void dropCachedSizes() const;
    void modelChanged(PanelField field);
    void prefsChanged(PrefKey key);
    // Asks the panel to fit what is shown now (it does nothing while the panel is closed).
    void contentChanged();
    void refreshHeader();
    void refreshDeskCard();
    void refreshStatusLine();
    void refreshRestoreArea(bool animated);
    void refreshTip(bool animated);
    void refreshScenes();
    // Gives the scene list its height: every row, or at most the limit.
    int sizeSceneList();
    void refreshStash(bool animated);
    void showLastAction(const std::string& text);
    void setActionVisible(bool visible, bool animated);
    void dismissTip();
    // Runs `action` after asking the panel to close.
    void dismissing(const std::function<void()>& action);
    bool reducesMotion() const;

    PanelModel& model_;
    Prefs& prefs_;
    MainLoop& loop_;
    Signal<PanelField>::ScopedConnection modelConnection_;
    Signal<PrefKey>::ScopedConnection prefsConnection_;
    // Pending delayed blocks hold this weakly, so one that falls due after the view is gone does nothing.
    std::shared_ptr<MenuPanelView*> alive_;

    KeyNameStyle keyNames_ = KeyNameStyle::symbols;
    bool actionVisible_ = false;
    int actionToken_ = 0;

    QVBoxLayout* body_ = nullptr;
    ToggleSwitch* enableSwitch_ = nullptr;
    QWidget* displaySymbols_ = nullptr;
    StyledLabel* deskName_ = nullptr;
    StyledLabel* displayNames_ = nullptr;
    StyledLabel* statusBase_ = nullptr;
    StyledLabel* statusAction_ = nullptr;
    QWidget* pausedBlock_ = nullptr;
    QWidget* restoreBlock_ = nullptr;
    QAbstractButton* restoreButton_ = nullptr;
    StyledLabel* restoreTitle_ = nullptr;
    StyledLabel* restoreKeycap_ = nullptr;
    QWidget* permissionBlock_ = nullptr;
    QWidget* blockedBlock_ = nullptr;
    // The block of the restore area shown last (none before the first refresh).
    QWidget* shownRestoreBlock_ = nullptr;
    QWidget* tipCard_ = nullptr;
    SceneList* sceneList_ = nullptr;
    // The height the scene list may take at most, set by the last fitting; none: all its rows.
    int sceneListLimit_ = QWIDGETSIZE_MAX;
    SymbolView* stashSymbol_ = nullptr;
    StyledLabel* stashTitle_ = nullptr;
    KeycapBadge* stashKeycap_ = nullptr;
};

}  // namespace ordalux
