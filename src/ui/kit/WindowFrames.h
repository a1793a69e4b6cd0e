#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QRect>
#include <QSize>
#include <QWidget>

namespace ordalux {

class ScreenFit;
class UserDefaults;

// Window frames kept across runs in the preferences, one key per window name ("windowFrame "
// followed by the name), as the text "x y width height" of the window's geometry.
namespace WindowFrames {

std::string key(const std::string& name);
// The stored frame, or nothing when none is stored or the text is not four whole numbers with
// a positive size.
std::optional<QRect> stored(UserDefaults& defaults, const std::string& name);
void save(UserDefaults& defaults, const std::string& name, const QWidget& window);
// Puts the window at its stored frame when one is stored and lies at least partly on a
// screen (its size kept to the window's minimum); false otherwise, and the window is left as it is.
// Bringing it wholly onto that screen is the ScreenFit's.
bool restore(UserDefaults& defaults, const std::string& name, QWidget& window);
// A window built for the first time: its size, then where the user left it, wholly inside the
// work area of the screen it overlaps most (`fit`), or centred by `fit` when no frame was kept.
void placeNew(UserDefaults& defaults, const std::string& name, QWidget& window, QSize size, ScreenFit& fit);
// Brings a window back from the Dock or from hiding, in front and focused.
void bringToFront(QWidget& window);

}  // namespace WindowFrames

// A top-level window of the program whose frame is kept under `name` whenever it is put away
// (the owner saves it once more when the program quits with the window open).
class KeptFrameWindow final : public QWidget {
  public:
    KeptFrameWindow(UserDefaults& defaults, std::string name) : defaults_(defaults), name_(std::move(name)) {}
    void saveFrame() { WindowFrames::save(defaults_, name_, *this); }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    UserDefaults& defaults_;
    std::string name_;
};

// The one window of its kind in a run, built around its view at the first show: closing only
// hides it, and its frame is kept whenever it is put away and when its owner goes with the
// window open. It keeps inside the work area of its screen: on a screen without room for its
// least size that size gives way, and the view scrolls.
class SingleWindow {
  public:
    struct Kind {
        const char* frameName;
        const char* objectName;
        const char* title;
        QSize size;   // when no frame was kept
        QSize least;  // where the screen has room for it
    };

    SingleWindow(UserDefaults& defaults, Kind kind) : defaults_(defaults), kind_(kind) {}
    ~SingleWindow();
    SingleWindow(const SingleWindow&) = delete;
    SingleWindow& operator=(const SingleWindow&) = delete;

    // Builds the window once, filled with the view `content` makes for it; later calls do nothing.
    void build(const std::function<QWidget*(QWidget& window)>& content);
    void bringToFront();
    void orderOut();
    bool isVisible() const;
    bool isMiniaturized() const;
    // In front without taking the keyboard.
    void orderFrontRegardless();
    // Null before the first build.
    QWidget* window() const;

  private:
    UserDefaults& defaults_;
    Kind kind_;
    std::unique_ptr<KeptFrameWindow> window_;
};

}  // namespace ordalux
