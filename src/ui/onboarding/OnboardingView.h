#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/onboarding/OnboardingFlow.h"
#include "core/async/MainLoop.h"
#include "core/model/KeyNames.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/FrameImage.h"

class QLabel;

namespace ordalux {

class LoopingIllustration;
class PageDots;
class PermissionBadge;
class SplashView;
class StyledLabel;

// The onboarding's other buttons at the large control size (its prominent ones are the kit's):
// the bordered one and the plain text one in the secondary colour. A symbol may lead or trail
// the title.
class OnboardingButton final : public QAbstractButton, public focusring::Source {
  public:
    enum class Style { bordered, plain };
    OnboardingButton(const QString& title, Style style, QWidget* parent = nullptr);
    void setLeadingSymbol(const QString& name) { content_.setLeadingSymbol(name); }
    void setTrailingSymbol(const QString& name) { content_.setTrailingSymbol(name); }
    Style style() const { return style_; }
    QSize sizeHint() const override;
    std::optional<focusring::Outline> focusOutline() const override {
        return focusring::Outline{QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6};
    }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Style style_;
    LargeButtonContent content_;
};

// The whole content of the welcome window, 600 x 470: the splash, then three pages (scenes,
// snap back, the permission with the demonstration) over a common footer with the page dots,
// Back and the buttons the state calls for. Left and right arrows turn the pages; Return
// presses the default button.
class OnboardingView final : public QWidget {
  public:
    struct Inputs {
        MainLoop& loop;
        RunDemo runDemo;  // absent: no demonstration is offered
        std::function<void(const std::string& reason)> onDone;
        std::function<bool()> hasAccessibility;
        std::function<void()> grantAccessibility;
        std::function<bool()> reduceMotion;
        // Hands the window to the window manager's move, begun at the pressed point (global),
        // and tells whether it took it (when it does not, the view moves the window itself);
        // absent: the desktop's window manager.
        std::function<bool(QPoint pressedAt)> startWindowMove;
        // The stash hot key as the desktop names it, for the key cap on the snap-back page.
        std::string stashKey = "\u2325\u21e7S";
        // How the desktop names its keys; the pages name its other parts alike.
        KeyNameStyle keyNames = KeyNameStyle::symbols;
    };

    static constexpr int viewWidth = 600;
    static constexpr int viewHeight = 470;

    explicit OnboardingView(Inputs inputs, QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingFlow& flow() { return *flow_; }
    SplashView* splash() const { return splash_; }
    // The page shown now (null during the splash), and its drawing.
    QWidget* currentPage() const { return page_; }
    LoopingIllustration* illustration() const { return illustration_; }
    PermissionBadge* badge() const { return badge_; }
    // The visible, enabled or not, button with that title; null when none is shown.
    QAbstractButton* button(const QString& title) const;
    // Clicks the shown button with that title; false when there is none or it is disabled.
    bool press(const QString& title);
    // What Return presses now.
    QAbstractButton* defaultButton() const;
    QAbstractButton* dot(int page) const;
    // The texts shown now: the page's and the footer's, in reading order.
    std::vector<std::string> shownTexts() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    void showPages();
    void showPage();
    QWidget* makeIntroPage(int page);
    QWidget* makePermissionPage();
    void refreshPermissionPage();
    void refreshFooter();
    bool reduced() const { return inputs_.reduceMotion && inputs_.reduceMotion(); }
    bool startWindowMove(QPoint pressedAt);
    void endDrag();

    Inputs inputs_;
    // Where the left button went down on the background and where the window stood then,
    // until it is released or the window manager has taken the move over.
    std::optional<QPoint> pressedAt_;
    QPoint windowAtPress_;
    // The drag moves the window itself: the window manager did not take the move.
    bool followingPointer_ = false;
    FrameImage background_;
    std::pair<QColor, QColor> backgroundColours_;
    std::unique_ptr<OnboardingFlow> flow_;
    Signal<>::ScopedConnection flowConnection_;
    SplashView* splash_ = nullptr;
    QWidget* pages_ = nullptr;
    QWidget* pageArea_ = nullptr;
    QWidget* page_ = nullptr;
    int shownPage_ = -1;
    LoopingIllustration* illustration_ = nullptr;
    PermissionBadge* badge_ = nullptr;
    StyledLabel* permissionTitle_ = nullptr;
    StyledLabel* permissionBody_ = nullptr;
    QWidget* grantBlock_ = nullptr;
    QWidget* demoBlock_ = nullptr;
    ProminentButton* showMe_ = nullptr;
    PageDots* dots_ = nullptr;
    OnboardingButton* back_ = nullptr;
    ProminentButton* continue_ = nullptr;
    OnboardingButton* skip_ = nullptr;
    OnboardingButton* skipForNow_ = nullptr;
    ProminentButton* done_ = nullptr;
};

}  // namespace ordalux
