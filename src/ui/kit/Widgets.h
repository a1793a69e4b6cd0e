#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QMargins>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <optional>

#include "ui/kit/FocusRing.h"
#include "ui/kit/TextStyle.h"

class QVBoxLayout;

namespace ordalux {

// One row of items that scrolls sideways without scroll bars. A mouse wheel turned over it
// scrolls the row while there is more of it to see, since a plain mouse has no sideways
// wheel; otherwise the wheel goes on to the page around it.
class HorizontalStrip : public QScrollArea {
  public:
    explicit HorizontalStrip(QWidget* parent = nullptr);

    // Holds the row, as tall as it asks to be. The strip cuts what reaches past its sides: the
    // row's layout keeps room at its start and end for the rings of the controls there, so a
    // control at either end shows its ring whole with the row scrolled to that end.
    void holdRow(QWidget* row);

  protected:
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

// The content of a vertical scroll area that fits its width: as tall as that width needs, which
// is what the scroll area asks of it. Its layout's summed minimum would overstate that: a wrapped
// label's minimum is its height in the narrow column its size hint guesses, so the area would
// scroll into empty room.
class ScrollContent final : public QWidget {
  public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override;
};

// A pane's vertical scroll area, filling the pane, whose content is built anew at each refresh.
class PaneScroll final : public QScrollArea {
  public:
    explicit PaneScroll(QWidget* pane);
    // Puts a fresh, empty content in place (20 points of margin, items 14 apart) and returns its
    // layout. The old content may hold the control whose handler asked for the refresh: it is
    // hidden now and deleted once that handler has returned. The page stays where it was: it
    // goes back there as the new content grows to reach it.
    QVBoxLayout* freshContent();

  protected:
    bool focusNextPrevChild(bool next) override;

  private:
    // Where the page was when its content was replaced, until the new content reaches it or
    // the user scrolls.
    std::optional<int> keptPlace_;
    bool placing_ = false;
};

// A label in one of the kit's text and foreground styles. Its colour is taken anew from the
// application palette whenever that changes, so it follows the desktop's appearance.
class StyledLabel : public QLabel {
    Q_OBJECT
  public:
    StyledLabel(const QString& text, QFont font, Foreground foreground = Foreground::primary,
                QWidget* parent = nullptr);

    Foreground foreground() const { return foreground_; }
    void setForeground(Foreground foreground);
    // Drawn at this opacity on top of the style's own.
    void setTextOpacity(double opacity);
    // Wraps and grows vertically instead of truncating.
    void setWrapping(bool wraps);
    // One line; a text that does not fit is cut with an ellipsis. The label takes the width it is
    // given; one that `asksForItsText` asks for its whole text's width and gives way (down to
    // nothing) only where its row is short of room.
    void setSingleLine(bool singleLine, bool asksForItsText = false);
    // The text a single-line label was given (text() holds what fits).
    QString fullText() const { return fullText_; }
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyColor();
    void elide();

    Foreground foreground_;
    double opacity_ = 1.0;
    bool singleLine_ = false;
    bool applying_ = false;
    QString fullText_;
};

// Pads a widget: a plain wrapper whose layout holds it with the given margins (the first of
// the kit's padding steps around a view, applied in order by nesting).
QWidget* pad(QWidget* content, QMargins margins);
// The divider modifier of the settings cards: 14 on the leading side, where the rows' texts start.
QWidget* cardInset(QWidget* content);

// A thin separator line.
class Divider final : public QWidget {
    Q_OBJECT
  public:
    explicit Divider(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

// A plain rounded background for a group of views: the given radius, filled with the primary
// colour at the given opacity (the panel's cards: radius 10 at 0.06).
class RoundedFill final : public QWidget {
    Q_OBJECT
  public:
    RoundedFill(qreal radius, double opacity, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    qreal radius_;
    double opacity_;
};

// A rounded card for settings rows: radius 8, filled with the primary colour at 0.045 and
// stroked inside with 1 at 0.08. No padding: the rows bring their own.
class SettingsCard final : public QWidget {
    Q_OBJECT
  public:
    explicit SettingsCard(QWidget* parent = nullptr);
    void addWidget(QWidget* widget);
    QVBoxLayout* contentLayout() const { return layout_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QVBoxLayout* layout_;
};

// A row of a settings card: title, optional subtitle (wraps and grows), and a trailing view.
class SettingsRow final : public QWidget {
    Q_OBJECT
  public:
    SettingsRow(const QString& title, std::optional<QString> subtitle, QWidget* trailing,
                QWidget* parent = nullptr);
    StyledLabel* titleLabel() const { return title_; }
    StyledLabel* subtitleLabel() const { return subtitle_; }  // null without a subtitle

  private:
    StyledLabel* title_;
    StyledLabel* subtitle_ = nullptr;
};

// A group's heading: callout, secondary.
class GroupHeading final : public StyledLabel {
    Q_OBJECT
  public:
    explicit GroupHeading(const QString& text, QWidget* parent = nullptr);
};

// A pane's title (title-2, semibold, kerning −0.3) with an optional trailing view.
class PaneTitle final : public QWidget {
    Q_OBJECT
  public:
    explicit PaneTitle(const QString& text, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    StyledLabel* titleLabel() const { return title_; }

  private:
    StyledLabel* title_;
};

// A hot key's display string on a key cap: the keycap font padded 7 and 3, over a rounded
// fill (radius 5, primary at 0.08) with an inside stroke (1 at 0.12).
class KeycapBadge final : public QLabel {
    Q_OBJECT
  public:
    explicit KeycapBadge(const QString& text, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void applyColor();
    bool applying_ = false;
};

// A text-only button in callout medium: red for a destructive action, accent otherwise. Tab
// reaches it and Space presses it; its focus ring goes round the title.
class LinkButton final : public QAbstractButton, public focusring::Source {
    Q_OBJECT
  public:
    enum class Role { none, cancel, destructive };

    LinkButton(const QString& title, Role role = Role::none, QWidget* parent = nullptr);
    Role role() const { return role_; }
    // The colour it draws its title in now.
    QColor titleColor() const;

    QSize sizeHint() const override;
    std::optional<focusring::Outline> focusOutline() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    Role role_;
};

}  // namespace ordalux
