#include "ui/onboarding/OnboardingView.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/kit/Brand.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PageDots.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"
#include "ui/kit/WindowManagerMove.h"
#include "ui/onboarding/Illustrations.h"
#include "ui/onboarding/SplashView.h"

namespace ordalux {

namespace {

// The pages' text column: the window's width less 40 on each side.
constexpr int columnWidth = OnboardingView::viewWidth - 80;

// Wrapped labels take the column's whole width (a box layout honours their height for a width
// only then); everything else sits centred.
void addCentred(QBoxLayout* layout, QWidget* item) {
    auto* label = qobject_cast<QLabel*>(item);
    if (label && label->wordWrap())
        layout->addWidget(item);
    else
        layout->addWidget(item, 0, Qt::AlignHCenter);
}

QFont sized(int pixelSize, QFont::Weight weight = QFont::Normal, double spacing = 0) {
    QFont font = systemFont(pixelSize, weight);
    if (spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

StyledLabel* wrapped(const QString& text, QFont font, Foreground foreground, int maxWidth) {
    auto* label = new StyledLabel(text, std::move(font), foreground);
    label->setWrapping(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Centred lines at most that wide, in the pages' 520-wide column: as tall as its lines need.
    const int side = std::max(0, (columnWidth - maxWidth) / 2);
    label->setContentsMargins(side, 0, side, 0);
    return label;
}

// The page's body text: secondary, centred, two points between lines.
StyledLabel* bodyLabel(const QString& text, int maxWidth) {
    auto* label = wrapped(QString(), sized(14), Foreground::secondary, maxWidth);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The stash key on a key cap: padded 6 and 2, radius 4, primary fill at 7 % and edge at 15 %.
class Keycap final : public QLabel {
  public:
    explicit Keycap(const QString& text) : QLabel(text) {
        setFont(brand::keycapFont());
        setContentsMargins(6, 2, 6, 2);
        setAlignment(Qt::AlignCenter);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(primaryAt(0.15, this), 1));
        p.setBrush(primaryAt(0.07, this));
        p.drawRoundedRect(r, 4, 4);
        p.setPen(foregroundColor(Foreground::primary, this));
        p.setFont(font());
        p.drawText(contentsRect(), Qt::AlignCenter, text());
    }
};

// A page's eyebrow: monospaced semibold, spaced 1.4, in the dim accent.
class Eyebrow final : public QLabel {
  public:
    explicit Eyebrow(const QString& text) : QLabel(text) {
        QFont font = sized(11, QFont::DemiBold, 1.4);
        font.setFamily(brand::dataFont().family());
        setFont(font);
        setAlignment(Qt::AlignCenter);
        applyColor();
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange) applyColor();
        return QLabel::event(event);
    }

  private:
    void applyColor() {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, brand::accentDim());
        setPalette(palette);
    }
};

// A change of what a part of the view shows, drawn from pictures of both sides: the old one
// moves by `fromShift` and fades out while the new one comes from `toShift` and fades in. The
// live widgets stay out of it (an opacity effect around a drawing that animates itself breaks
// the painting).
class Transition final : public QWidget {
  public:
    Transition(QWidget* parent, QPixmap from, QPixmap to, QPoint fromShift, QPoint toShift)
        : QWidget(parent),
          from_(std::move(from)),
          to_(std::move(to)),
          fromShift_(fromShift),
          toShift_(toShift) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        show();
        raise();
    }
    void setProgress(double t) {
        t_ = t;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double f = std::clamp(t_, 0.0, 1.0);
        auto at = [](QPoint shift, double k) { return QPointF(shift.x() * k, shift.y() * k); };
        if (!from_.isNull()) {
            p.setOpacity(1 - f);
            p.drawPixmap(at(fromShift_, t_), from_);
        }
        if (!to_.isNull()) {
            p.setOpacity(f);
            p.drawPixmap(at(toShift_, 1 - t_), to_);
        }
    }

  private:
    QPixmap from_, to_;
    QPoint fromShift_, toShift_;
    double t_ = 0;
};

void runTransition(QWidget* area, QWidget* from, QWidget* to, QPoint fromShift, QPoint toShift,
                   const Animation& how, std::function<void()> done) {
    if (Motion::instant()) {
        if (done) done();
        return;
    }
    for (QWidget* side : {from, to})
        if (side && side->layout()) side->layout()->activate();
    QPixmap before = from ? from->grab() : QPixmap();
    QPixmap after = to ? to->grab() : QPixmap();
    if (from) from->hide();
    if (to) to->hide();
    auto* overlay = new Transition(area, std::move(before), std::move(after), fromShift, toShift);
    QPointer<Transition> guard(overlay);
    Motion::run(
        overlay, how,
        [guard](double t) {
            if (guard) guard->setProgress(t);
        },
        [guard, to = QPointer<QWidget>(to), done = std::move(done)] {
            if (to) to->show();
            if (done) done();
            if (guard) guard->deleteLater();
        });
}

QWidget* column(std::initializer_list<QWidget*> items, int spacing, QMargins margins) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    for (QWidget* item : items) addCentred(layout, item);
    return holder;
}

}  // namespace

// ---- OnboardingButton

OnboardingButton::OnboardingButton(const QString& title, Style style, QWidget* parent)
    : QAbstractButton(parent), style_(style), content_(*this) {
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    setFont(sized(13));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize OnboardingButton::sizeHint() const {
    const int inset = style_ == Style::plain ? 6 : 14;
    return {content_.width() + 2 * inset, LargeButtonContent::height};
}

void OnboardingButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink;
    switch (style_) {
        case Style::bordered:
            p.setPen(QPen(primaryAt(0.14, this), 1));
            p.setBrush(primaryAt(isDown() ? 0.14 : 0.07, this));
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            ink = foregroundColor(Foreground::primary, this);
            break;
        case Style::plain:
            ink = foregroundColor(isDown() ? Foreground::primary : Foreground::secondary, this);
            break;
    }
    content_.paint(p, ink);
}

// ---- OnboardingView

OnboardingView::OnboardingView(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
    setFixedSize(viewWidth, viewHeight);
    // The pages take the arrows and Return and show no focus of their own; Tab goes through the
    // buttons, each of which shows it.
    setFocusPolicy(Qt::ClickFocus);
    focusring::drawsItsOwnFocus(this);
    flow_ = std::make_unique<OnboardingFlow>(inputs_.runDemo, inputs_.hasAccessibility, inputs_.keyNames);
    flow_->startPolling(inputs_.loop);

    // The pages with their footer, shown once the splash is done.
    pages_ = new QWidget(this);
    pages_->setGeometry(rect());
    auto* pagesColumn = new QVBoxLayout(pages_);
    pagesColumn->setContentsMargins(0, 0, 0, 0);
    pagesColumn->setSpacing(0);
    pageArea_ = new QWidget;
    pageArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pagesColumn->addWidget(pageArea_, 1);

    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 8, 24, 20);
    row->setSpacing(12);
    dots_ = new PageDots(OnboardingFlow::pageCount, PageDots::Style::capsule);
    connect(dots_, &PageDots::picked, this, [this](int page) { flow_->go(page); });
    row->addWidget(dots_);
    back_ = new OnboardingButton(QStringLiteral("Back"), OnboardingButton::Style::plain);
    connect(back_, &QAbstractButton::clicked, this, [this] { flow_->go(flow_->page() - 1); });
    row->addWidget(back_);
    row->addStretch(1);
    skipForNow_ = new OnboardingButton(QStringLiteral("Skip for now"), OnboardingButton::Style::plain);
    skip_ = new OnboardingButton(QStringLiteral("Skip"), OnboardingButton::Style::plain);
    continue_ = new ProminentButton(ProminentButton::Size::large, QStringLiteral("Continue"));
    continue_->content().setTrailingSymbol(QStringLiteral("arrow.right"));
    done_ = new ProminentButton(ProminentButton::Size::large, QStringLiteral("Done"));
    const std::pair<QAbstractButton*, FooterButton::Action> actions[] = {
        {skipForNow_, FooterButton::Action::skip},
        {skip_, FooterButton::Action::finish},
        {continue_, FooterButton::Action::next},
        {done_, FooterButton::Action::finish}};
    for (const auto& [button, action] : actions) {
        row->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, action = action] {
            if (auto reason = flow_->press(action); reason && inputs_.onDone) inputs_.onDone(*reason);
        });
    }
    pagesColumn->addWidget(footer);
    pages_->hide();

    splash_ = new SplashView(
        inputs_.loop, [this] { flow_->advanceToPages(); }, inputs_.reduceMotion, this);
    splash_->setGeometry(rect());

    flowConnection_ = flow_->changed.connect([this] { refresh(); });
    refreshFooter();
}

OnboardingView::~OnboardingView() = default;

void OnboardingView::refresh() {
    const QPointer<QWidget> keyboard = QApplication::focusWidget();
    if (flow_->phase() == OnboardingPhase::pages && !pages_->isVisible() && pages_->isHidden()) showPages();
    if (flow_->phase() == OnboardingPhase::pages && flow_->page() != shownPage_) showPage();
    refreshPermissionPage();
    refreshFooter();
    // A button that had the keyboard and went (Continue on the last page, a button of the page
    // that leaves) hands it to the button Return presses now, else to the pages, rather than to
    // whatever follows it.
    const bool leaving =
        keyboard && pageArea_->isAncestorOf(keyboard) && !(page_ && page_->isAncestorOf(keyboard));
    if (keyboard && keyboard != this && isAncestorOf(keyboard) &&
        (leaving || !keyboard->isVisible() || !keyboard->isEnabled())) {
        QAbstractButton* next = defaultButton();
        if (next && next->isVisible() && next->isEnabled())
            next->setFocus(Qt::TabFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
}

void OnboardingView::showPages() {
    showPage();
    refreshFooter();
    const bool rm = reduced();
    const Animation how =
        rm ? Animation{QEasingCurve(QEasingCurve::OutQuad), 200} : Motion::spring(Spring{0.5});
    // The splash fades out; the pages fade in, rising 20 into place (only fading under reduced motion).
    pages_->show();
    pages_->raise();
    pages_->layout()->activate();
    if (page_) page_->setGeometry(pageArea_->rect());
    QPointer<QWidget> splash = splash_;
    runTransition(this, splash_, pages_, QPoint(0, 0), QPoint(0, rm ? 0 : 20), how, [splash] {
        if (splash) splash->hide();
    });
    if (Motion::instant()) splash_->hide();
    setFocus();
}

void OnboardingView::showPage() {
    const int target = flow_->page();
    QWidget* next = target == 0 || target == 1 ? makeIntroPage(target) : makePermissionPage();
    next->setParent(pageArea_);
    next->setGeometry(pageArea_->rect());
    // Tab goes through the page's buttons, then the footer's, as they stand from top to bottom.
    std::vector<QWidget*> buttons;
    for (QWidget* w : next->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus) buttons.push_back(w);
    focusring::tabBefore(buttons, dots_->dot(0));
    // The arrows turn the pages also while a button has the keyboard (a button would move it on).
    for (int page = 0; page < dots_->count(); ++page) buttons.push_back(dots_->dot(page));
    for (QWidget* w : std::initializer_list<QWidget*>{back_, skipForNow_, skip_, continue_, done_})
        buttons.push_back(w);
    for (QWidget* w : buttons) w->installEventFilter(this);
    QWidget* previous = page_;
    page_ = next;
    shownPage_ = target;
    next->show();
    refreshPermissionPage();
    if (!previous) return;

    const bool rm = reduced();
    const Animation how =
        rm ? Animation{QEasingCurve(QEasingCurve::OutQuad), 200} : Motion::spring(Motion::standard);
    // In from the trailing edge going forward, from the leading edge going back; the old page
    // leaves the other way. Under reduced motion both only fade.
    const int travel = rm ? 0 : pageArea_->width() * (flow_->goingForward() ? 1 : -1);
    previous->setAttribute(Qt::WA_TransparentForMouseEvents);
    runTransition(pageArea_, previous, next, QPoint(-travel, 0), QPoint(travel, 0), how, {});
    previous->deleteLater();
}

QWidget* OnboardingView::makeIntroPage(int index) {
    const OnboardingPageText& text = OnboardingFlow::pageText(index);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 30, 0, 0);
    layout->setSpacing(0);
    if (index == 0)
        illustration_ = new StagingIllustration(inputs_.loop, inputs_.reduceMotion);
    else
        illustration_ = new SnapBackIllustration(inputs_.loop, inputs_.reduceMotion);
    layout->addWidget(illustration_, 0, Qt::AlignHCenter);

    auto* eyebrow = new Eyebrow(QString::fromStdString(text.eyebrow).toUpper());
    auto* title = wrapped(QString::fromStdString(text.title), sized(22, QFont::DemiBold, -0.3),
                          Foreground::primary, 520);
    auto* body = bodyLabel(QString::fromStdString(text.body), 470);
    auto* texts = column({eyebrow, title, body}, 8, QMargins(40, 22, 40, 0));
    if (text.hasStashFootnote) {
        auto* footnote = new QWidget;
        auto* row = new QHBoxLayout(footnote);
        row->setContentsMargins(0, 6, 0, 0);
        row->setSpacing(8);
        row->addWidget(new Keycap(QString::fromStdString(inputs_.stashKey)), 0, Qt::AlignVCenter);
        row->addWidget(
            new StyledLabel(QStringLiteral("Stash clears your screen. Press again to bring it back."),
                            textFont(TextStyle::callout), Foreground::secondary),
            0, Qt::AlignVCenter);
        static_cast<QVBoxLayout*>(texts->layout())->addWidget(footnote, 0, Qt::AlignHCenter);
    }
    layout->addWidget(texts);
    layout->addStretch(1);
    badge_ = nullptr;
    return page;
}

QWidget* OnboardingView::makePermissionPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 24, 40, 0);
    layout->setSpacing(14);
    layout->addStretch(1);
    badge_ = new PermissionBadge(inputs_.loop, flow_->granted(), inputs_.reduceMotion);
    permissionTitle_ = wrapped(QString(), sized(22, QFont::DemiBold, -0.3), Foreground::primary, 520);
    permissionBody_ = bodyLabel(QString(), 440);

    auto* grant =
        new OnboardingButton(QStringLiteral("Grant Accessibility"), OnboardingButton::Style::bordered);
    grant->setLeadingSymbol(QStringLiteral("hand.raised"));
    connect(grant, &QAbstractButton::clicked, this, [this] {
        if (inputs_.grantAccessibility) inputs_.grantAccessibility();
    });
    grantBlock_ =
        column({grant, new StyledLabel(QStringLiteral("System Settings opens with Ordalux ready to drag "
                                                      "into the list."),
                                       textFont(TextStyle::caption), Foreground::tertiary)},
               8, QMargins(0, 4, 0, 0));

    showMe_ = new ProminentButton(ProminentButton::Size::large, QStringLiteral("Show me"));
    showMe_->content().setLeadingSymbol(QStringLiteral("macwindow.on.rectangle"));
    connect(showMe_, &QAbstractButton::clicked, this, [this] { flow_->startDemo(); });
    demoBlock_ = column({showMe_, new StyledLabel(QStringLiteral("Only your front windows move."),
                                                  textFont(TextStyle::caption), Foreground::tertiary)},
                        8, QMargins(0, 4, 0, 0));

    for (QWidget* item : {static_cast<QWidget*>(badge_), static_cast<QWidget*>(permissionTitle_),
                          static_cast<QWidget*>(permissionBody_), grantBlock_, demoBlock_})
        addCentred(layout, item);
    layout->addStretch(1);
    illustration_ = nullptr;
    return page;
}

void OnboardingView::refreshPermissionPage() {
    if (shownPage_ != 2 || !badge_) return;
    badge_->setGranted(flow_->granted());
    const QString title = QString::fromStdString(flow_->permissionTitle());
    const QString body = QString::fromStdString(flow_->permissionBody());
    // A changed text cross-fades.
    const Animation fade =
        reduced() ? Animation{QEasingCurve(QEasingCurve::OutQuad), 200} : Motion::spring(Motion::standard);
    for (auto [label, text] : {std::pair{permissionTitle_, title}, std::pair{permissionBody_, body}}) {
        if (label->text() == text) continue;
        const bool first = label->text().isEmpty();
        label->setText(text);
        if (!first) {
            Motion::fadeTo(label, 0.0, Animation{QEasingCurve(QEasingCurve::Linear), 0});
            Motion::fadeTo(label, 1.0, fade);
        }
    }
    grantBlock_->setVisible(flow_->showsGrantBlock());
    const DemoButtonState demo = flow_->demoButton();
    demoBlock_->setVisible(demo.shown);
    showMe_->content().setBusy(demo.running);
    showMe_->setText(demo.running ? QStringLiteral("Moving windows") : QStringLiteral("Show me"));
    showMe_->setEnabled(demo.enabled);
    showMe_->updateGeometry();
}

void OnboardingView::refreshFooter() {
    const OnboardingFooter footer = flow_->footer();
    dots_->setCurrent(footer.page);
    back_->setVisible(footer.showsBack);
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{skipForNow_, skip_, continue_, done_}) {
        const auto found = std::find_if(
            footer.trailing.begin(), footer.trailing.end(),
            [&](const FooterButton& b) { return QString::fromStdString(b.title) == button->text(); });
        button->setVisible(found != footer.trailing.end());
        if (found != footer.trailing.end()) button->setEnabled(found->enabled);
    }
}

QAbstractButton* OnboardingView::button(const QString& title) const {
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->text() == title && b->isVisibleTo(this) && !b->testAttribute(Qt::WA_TransparentForMouseEvents))
            return b;
    return nullptr;
}

bool OnboardingView::press(const QString& title) {
    QAbstractButton* shown = button(title);
    if (!shown || !shown->isEnabled()) return false;
    shown->click();
    return true;
}

QAbstractButton* OnboardingView::defaultButton() const {
    if (flow_->phase() != OnboardingPhase::pages) return nullptr;
    if (flow_->page() < 2) return continue_;
    if (flow_->demoButton().shown) return showMe_;
    return done_;
}

QAbstractButton* OnboardingView::dot(int page) const { return dots_->dot(page); }

std::vector<std::string> OnboardingView::shownTexts() const {
    std::vector<std::string> texts;
    auto add = [&](const QString& text) {
        if (!text.trimmed().isEmpty()) texts.push_back(text.trimmed().toStdString());
    };
    if (flow_->phase() == OnboardingPhase::splash) {
        add(splash_->nameLabel()->text());
        add(splash_->taglineLabel()->text());
        return texts;
    }
    if (page_) {
        // The page's labels and buttons top to bottom.
        std::vector<QWidget*> shown;
        for (QWidget* w : page_->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(page_)) continue;
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) shown.push_back(w);
        }
        std::stable_sort(shown.begin(), shown.end(), [&](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(page_, QPoint(0, 0));
            const QPoint pb = b->mapTo(page_, QPoint(0, 0));
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        for (QWidget* w : shown) {
            if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                add("[" + b->text() + (b->isEnabled() ? "]" : ", disabled]"));
        }
    }
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(back_), static_cast<QAbstractButton*>(skipForNow_),
          static_cast<QAbstractButton*>(skip_), static_cast<QAbstractButton*>(continue_),
          static_cast<QAbstractButton*>(done_)})
        if (b->isVisibleTo(this)) add("[" + b->text() + (b->isEnabled() ? "]" : ", disabled]"));
    return texts;
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OnboardingView::keyPressEvent(QKeyEvent* event) {
    if (flow_->phase() == OnboardingPhase::pages) {
        switch (event->key()) {
            case Qt::Key_Right:
                flow_->arrow(+1);
                event->accept();
                return;
            case Qt::Key_Left:
                flow_->arrow(-1);
                event->accept();
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (QAbstractButton* button = defaultButton();
                    button && button->isEnabled() && button->isVisibleTo(this))
                    button->click();
                event->accept();
                return;
            default:
                break;
        }
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::mousePressEvent(QMouseEvent* event) {
    // The window moves by dragging its background. A press only arms the move: a click (a tap,
    // a press and release with no time between) must never hand the pointer to the window
    // manager, which would then move the window with no button held until the next click.
    if (event->button() == Qt::LeftButton) {
        endDrag();
        pressedAt_ = event->globalPosition().toPoint();
        windowAtPress_ = window()->pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OnboardingView::mouseMoveEvent(QMouseEvent* event) {
    if (pressedAt_ && !(event->buttons() & Qt::LeftButton)) endDrag();
    if (!pressedAt_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Once it moves, the window keeps the point that was pressed under the pointer: by the
    // time the drag is told from a click the pointer is already a little way off.
    const QPoint moved = event->globalPosition().toPoint() - *pressedAt_;
    if (!followingPointer_ && moved.manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The window manager's move counts from the press; without one the window follows the
    // pointer itself until the release.
    if (!followingPointer_ && startWindowMove(*pressedAt_)) {
        endDrag();
    } else {
        followingPointer_ = true;
        window()->move(windowAtPress_ + moved);
    }
    event->accept();
}

void OnboardingView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) endDrag();
    QWidget::mouseReleaseEvent(event);
}

void OnboardingView::endDrag() {
    pressedAt_.reset();
    followingPointer_ = false;
}

bool OnboardingView::startWindowMove(QPoint pressedAt) {
    if (inputs_.startWindowMove) return inputs_.startWindowMove(pressedAt);
    return startWindowManagerMove(window(), pressedAt);
}

void OnboardingView::paintEvent(QPaintEvent*) {
    // The accent wash from the top fading out by the middle. Kept as a picture: the drawings in
    // front of it repaint it behind them at every frame.
    const QColor window = palette().color(QPalette::Window);
    const QRectF whole(rect());
    QColor accent = brand::accent();
    // Painted afresh when the appearance changed.
    if (std::pair{window, accent} != backgroundColours_) {
        backgroundColours_ = {window, accent};
        background_.invalidate();
    }
    QPainter onto(this);
    background_.draw(this, onto, [&](QPainter& p) {
        p.fillRect(whole, window);
        QLinearGradient wash(0, 0, 0, whole.height() / 2.0);
        accent.setAlphaF(0.08f);
        wash.setColorAt(0, accent);
        accent.setAlphaF(0);
        wash.setColorAt(1, accent);
        p.fillRect(QRectF(0, 0, whole.width(), whole.height() / 2.0), wash);
    });
}

}  // namespace ordalux
