#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QSize>

#include <functional>
#include <optional>

class QScreen;
class QWindow;

namespace ordalux {

// Windows on small screens. A screen can be short in the program's own units (a netbook, a
// large scale factor): there a window keeps inside the screen's work area, its least size gives
// way and its content scrolls, so every control can still be reached. On a screen with room
// nothing changes.
namespace screenfit {

// The screen a top-level window is on: the one its frame overlaps most (among equals the one
// under its middle), else the primary one.
QScreen* screenOf(const QWidget& window);
// The window manager's frame round the window: its own once it has been framed, until then the
// frame of another of the program's windows on show, or none.
QMargins frameOf(const QWidget& window);
// Where the window's own area may lie on the screen: the work area less the window's frame.
QRect room(const QWidget& window, const QScreen& screen);
// The same with the window's frame given.
QRect room(const QScreen& screen, QMargins frame);
// The display the user is working on: the one under the pointer, else the primary one.
QScreen* screenUnderPointer();
// Puts the window in the middle of its room on the screen, shrunk to fit it down to its least
// size; what still overflows keeps its top-left corner, and so its title bar, on the screen.
void centreOn(QWidget& window, const QScreen& screen);
// The same with the window's frame given.
void centreOn(QWidget& window, const QScreen& screen, QMargins around);

}  // namespace screenfit

// The content of a window that may open on a screen too small for it. With room it asks for
// exactly what its content asks for, its designed least size included, and never scrolls.
// Given less room (setRoom), its least size gives way down to that room and what the content
// cannot fit into it scrolls; a content that scrolls up and down then asks for the scroll bar's
// width beside it, so it need not scroll sideways too. A scroll bar shows only where the room is
// short of what the content needs: never for the pixel a window manager's rounding takes.
class FittingScroll final : public QScrollArea {
  public:
    explicit FittingScroll(QWidget* content, QSize least = QSize(0, 0), QWidget* parent = nullptr);

    // The most it asks of its window; asked anew whenever it measures itself.
    void setRoom(std::function<QSize()> room);
    void setRoom(QSize room);
    QSize room() const;
    // Whether its content is taller than the room at that width (it scrolls up and down).
    bool scrollsUpAndDownAt(int width) const;
    // The width of the scroll bar beside content that scrolls up and down.
    int barWidth() const;
    // A content that takes the width it is given, however narrow (a sheet's rows), never
    // scrolls sideways.
    void setScrollsSideways(bool sideways);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The scroll bars for the room it has now.
    void chooseBars();

    // The least size the content can do with (its designed one aside), the size it asks for with
    // room enough, and the least height it needs at a width.
    QSize contentLeast() const;
    QSize contentNatural() const;
    int neededHeightAt(int width) const;

    QSize least_;
    std::function<QSize()> room_;
    bool sideways_ = true;
};

// Keeps a top-level window inside the work area of the screen it is on, through the scroll that
// holds its content: fitted when it is placed and once the window manager has framed it at each
// showing, and given the room of another screen's work area when it moves there or when that
// area changes (then only its least size follows: the user's frame is left alone). Only where
// the window system has settled the window counts: not the places Qt has it at in passing while
// it is being shown.
class ScreenFit final : public QObject {
  public:
    ScreenFit(QWidget& window, FittingScroll& scroll);

    // The room on the window's screen now; a window larger than that room shrinks to it, and a
    // window reaching past the work area on any side moves into it, by no more than that. A
    // window wholly inside stays where it is.
    void fit();
    // In the middle of the work area of the display under the pointer, at the size its content
    // takes in the room there; centred again once the window manager has framed it, its frame
    // then counted, unless it has been moved or resized meanwhile.
    void centre();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Gives the scroll the room on `screen` and keeps following that screen's work area.
    void follow(QScreen* screen);
    // The screen the window is on (screenfit::screenOf) once the window system has settled it
    // there: mapped, and Qt counting it on the screen Qt takes for its place; none meanwhile.
    QScreen* settledScreen();
    // Follows the screen the window has settled on.
    void settle();
    // Once settled after it was shown again: at the size that showing gave it.
    void takeBackShown();
    // fit() with the frame round the window given (none: the one it had when last shown).
    void fitWith(std::optional<QMargins> around);
    // The frame round the window now: the one the window manager says it gave it (a frame said to
    // be none too), else Qt's; none where neither knows of one.
    std::optional<QMargins> frameNow() const;

    QWidget& window_;
    FittingScroll& scroll_;
    QPointer<QScreen> screen_;
    QPointer<QWindow> handle_;
    bool framePending_ = false;
    // Counts the showings, so that what one leaves for later is not done in another.
    int showings_ = 0;
    // Whether it has been on the screen and fitted there, and the frame the window manager gave
    // it then (none where it gave none).
    bool fittedOnScreen_ = false;
    QMargins framed_;
    // Where it was when it was hidden, or where the program put it since; and where the window
    // system last had it while hidden.
    std::optional<QRect> placed_;
    std::optional<QRect> passing_;
    // Where this showing put the window (shown again), until it has settled or the program has
    // moved it since; and whether the widget is following its window.
    std::optional<QRect> shown_;
    bool following_ = false;
    // Where centre() put the window, until it has been framed.
    std::optional<QRect> centred_;
};

}  // namespace ordalux
