#include "ui/layouts/ScenesView.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "app/editing/ConfirmationText.h"
#include "app/editing/Editor.h"
#include "app/layouts/SceneStudioModel.h"
#include "app/layouts/ScenesPaneModel.h"
#include "app/prefs/Prefs.h"
#include "core/model/OwnSurfaces.h"
#include "core/presets/PresetStamper.h"
#include "platform/InstalledApplications.h"
#include "ui/kit/Brand.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/PageDots.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/layouts/DeskCanvasView.h"
#include "ui/layouts/LayoutsContext.h"
#include "ui/layouts/PresetGalleryView.h"
#include "ui/layouts/SceneStudioCanvas.h"

namespace ordalux {

namespace {

// The widget's Tab stops, itself and its descendants, in the order of the focus chain.
std::vector<QWidget*> tabStopsOf(QWidget* root) {
    std::vector<QWidget*> stops;
    QWidget* w = root;
    do {
        if (w->focusPolicy() & Qt::TabFocus) stops.push_back(w);
        w = w->nextInFocusChain();
    } while (w != root && root->isAncestorOf(w));
    return stops;
}

// Puts the parts' Tab stops, in the parts' order, right before the first of the kept widget's,
// where they would stand had the kept widget been made after them.
void tabBefore(QWidget* kept, const std::vector<QWidget*>& parts) {
    QWidget* first = kept;
    while (!(first->focusPolicy() & Qt::TabFocus)) {
        first = first->nextInFocusChain();
        if (!kept->isAncestorOf(first)) return;  // it has none
    }
    QWidget* before = first->previousInFocusChain();
    while (before != kept->window() &&
           (kept->isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    if (before == kept->window()) return;
    for (QWidget* part : parts)
        for (QWidget* stop : tabStopsOf(part)) {
            QWidget::setTabOrder(before, stop);
            before = stop;
        }
}

// The apply bar's first row. The buttons that carry the scene's name (Revert, Apply) give way
// first, their titles ending in "…" down to their verb, so that the summary keeps its one line
// while it can; only then does the summary wrap.
class ApplyBarRow final : public QHBoxLayout {
  public:
    explicit ApplyBarRow(StyledLabel* summary) : summary_(summary) { addWidget(summary, 1); }

    void addNamed(PushButton* button) {
        button->setTitleShortens(true);
        named_.push_back(button);
        addWidget(button);
    }

    void setGeometry(const QRect& rect) override {
        capNamed(rect.width());
        QHBoxLayout::setGeometry(rect);
    }

  private:
    bool isNamed(const QWidget* w) const {
        return std::find(named_.begin(), named_.end(), w) != named_.end();
    }

    void capNamed(int width) {
        int others = 0;
        int shown = 0;
        for (int i = 0; i < count(); ++i) {
            QLayoutItem* item = itemAt(i);
            if (item->isEmpty()) continue;
            ++shown;
            if (item->widget() != summary_ && !isNamed(item->widget())) others += item->sizeHint().width();
        }
        const QMargins margins = summary_->contentsMargins();
        const int line = summary_->fontMetrics().size(0, summary_->text()).width() + margins.left() +
                         margins.right() + 2 * summary_->margin();
        int wanted = 0;
        for (const PushButton* button : named_) wanted += button->sizeHint().width();
        const int room = width - others - spacing() * std::max(0, shown - 1) - line;
        for (PushButton* button : named_) {
            const int cap = room >= wanted
                                ? QWIDGETSIZE_MAX
                                : std::max(button->minimumSizeHint().width(),
                                           std::max(0, room) * button->sizeHint().width() / wanted);
            if (button->maximumWidth() != cap) button->setMaximumWidth(cap);
        }
    }

    StyledLabel* summary_;
    std::vector<PushButton*> named_;
};

}  // namespace

SceneChip::SceneChip(const QString& name, bool selected, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
    setText(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

std::optional<focusring::Outline> SceneChip::focusOutline() const {
    return focusring::Outline{QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7};
}

void SceneChip::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->accept();  // not the strip's: it would scroll
    Q_EMIT stepped(layoutDirection() == Qt::RightToLeft ? -step : step);
}

void SceneChip::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

QSize SceneChip::sizeHint() const {
    const QFontMetrics name(textFont(TextStyle::callout, QFont::Medium));
    return {10 + 12 + 5 + name.horizontalAdvance(text()) + 10, name.height() + 10};
}

void SceneChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor content = selected_ ? brand::accent() : foregroundColor(Foreground::primary, this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.strokePath(shape, QPen(selected_ ? brand::accent() : primaryAt(0.15, this), 1));
    const QRect inner = rect().adjusted(10, 5, -10, -5);
    drawSymbol(p, QStringLiteral("square.on.square.dashed"),
               QRectF(inner.left(), inner.center().y() - 6, 12, 12), content, 1.0);
    p.setFont(textFont(TextStyle::callout, QFont::Medium));
    p.setPen(content);
    p.drawText(inner.adjusted(12 + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

ScenesView::ScenesView(LayoutsPaneContext& context, QWidget* parent)
    : QWidget(parent), context_(context), scroll_(new PaneScroll(this)) {
    setObjectName(QStringLiteral("scenesPane"));
    // Shown: the desk's first scene.
    const auto scenes =
        ScenesPaneModel::deskScenes(context_.editor.scenes(), context_.editor.currentConfigID());
    if (!scenes.empty()) selectedID_ = scenes.front().id;
    modelConnection_ = context_.editor.refreshed.connect([this] { redraw(); });
    redraw();
}

std::optional<SceneRecord> ScenesView::selectedScene() const {
    return ScenesPaneModel::selected(
        ScenesPaneModel::deskScenes(context_.editor.scenes(), context_.editor.currentConfigID()),
        selectedID_);
}

Sheet* ScenesView::deleteConfirmation() const { return confirmation_; }

// The chips' scroll area: tells whether its content overflows whenever its width changes, and
// keeps the selected scene's chip in view, also once the keyboard has left the row (its last
// stop, "+ New", scrolled the row to its end).
class SceneChipStrip final : public HorizontalStrip {
  public:
    SceneChipStrip() {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* was, QWidget* now) {
            // Only a move within the window: one that goes back to the row when the window is
            // active again finds it where it was.
            if (was && isAncestorOf(was) && now && now->window() == window() && !isAncestorOf(now) && sized_)
                showSelected();
        });
    }

    std::function<void(bool)> onOverflow;
    // Where each chip lies in the row, from the size it asks for: its left edge and width.
    std::vector<std::pair<int, int>> spans;

    int selected() const { return selected_; }
    // Scrolls the chip into view: at once in a strip that has its size, else once it gets it.
    void setSelected(int index) {
        selected_ = index;
        if (sized_) showSelected();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        HorizontalStrip::resizeEvent(event);
        sized_ = true;
        if (onOverflow && widget())
            onOverflow(ScenesPaneModel::showsDots(widget()->sizeHint().width(), viewport()->width()));
        showSelected();
    }

  private:
    void showSelected() {
        if (selected_ < 0) return;
        const auto [left, width] = spans.at(static_cast<std::size_t>(selected_));
        // With the room of its ring beside it (the row's start keeps as much before the first).
        const int room = widget() && widget()->layout() ? widget()->layout()->contentsMargins().left() : 0;
        // A chip wider than the strip (a long name) shows from its start, where the name begins.
        if (width + 2 * room > viewport()->width())
            horizontalScrollBar()->setValue(left - room);
        else
            ensureVisible(left + width / 2, viewport()->height() / 2, (width + 1) / 2 + room, 0);
    }

    int selected_ = -1;
    bool sized_ = false;
};

// The chip row ("+ New" after the chips) over the page dots, made for one list of the desk's
// scenes. Each chip and dot stands for the scene at its place in that list, so the row serves
// only while the desk's scenes keep their ids, names and order; a new selection then moves the
// accent, the dot, the row's Tab stop and its scroll, and leaves every other chip as it is.
class SceneChipRow final : public QWidget {
  public:
    explicit SceneChipRow(const std::vector<SceneRecord>& scenes) {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(14);
        strip_ = new SceneChipStrip;
        strip_->setObjectName(QStringLiteral("sceneChips"));
        auto* row = new QWidget;
        auto* chips = new QHBoxLayout(row);
        chips->setContentsMargins(0, 1, 0, 1);
        chips->setSpacing(10);
        for (const auto& scene : scenes) {
            scenes_.emplace_back(scene.id, scene.name);
            auto* chip = new SceneChip(QString::fromStdString(scene.name), false);
            // One Tab stop for the row: the first chip until a scene is selected.
            if (!chips_.empty()) chip->setFocusPolicy(Qt::NoFocus);
            const int index = static_cast<int>(chips_.size());
            connect(chip, &SceneChip::stepped, this, [this, index](int step) { stepFrom(index, step); });
            chips->addWidget(chip);
            chips_.push_back(chip);
        }
        add_ = new LinkButton(QStringLiteral("+ New"));
        add_->setObjectName(QStringLiteral("newScene"));
        chips->addWidget(add_);
        chips->addStretch(1);
        strip_->holdRow(row);
        // The chips keep their size and stand one after another from the row's start.
        int left = chips->contentsMargins().left();
        for (const SceneChip* chip : chips_) {
            const int width = chip->sizeHint().width();
            strip_->spans.emplace_back(left, width);
            left += width + chips->spacing();
        }

        // The page dots, only while the chips do not fit.
        dots_ = new PageDots(static_cast<int>(scenes.size()), PageDots::Style::round);
        dots_->setObjectName(QStringLiteral("sceneDots"));
        dots_->hide();
        strip_->onOverflow = [dots = dots_](bool overflows) { dots->setVisible(overflows); };
        stack->addWidget(strip_);
        stack->addWidget(dots_);
    }

    bool madeFor(const std::vector<SceneRecord>& scenes) const {
        return std::equal(scenes_.begin(), scenes_.end(), scenes.begin(), scenes.end(),
                          [](const auto& made, const SceneRecord& scene) {
                              return made.first == scene.id && made.second == scene.name;
                          });
    }

    // The scene's chip in the accent and scrolled into view, its dot the current one; none of
    // them for a scene the row does not hold.
    void select(const std::optional<Uuid>& id) {
        int index = -1;
        for (std::size_t i = 0; id && i < scenes_.size() && index < 0; ++i)
            if (scenes_[i].first == *id) index = static_cast<int>(i);
        if (strip_->selected() >= 0) chips_[static_cast<std::size_t>(strip_->selected())]->setSelected(false);
        if (index >= 0) chips_[static_cast<std::size_t>(index)]->setSelected(true);
        moveStop(std::max(index, 0));
        dots_->setCurrent(index);
        strip_->setSelected(index);
    }

    const std::vector<SceneChip*>& chips() const { return chips_; }
    QAbstractButton* addButton() const { return add_; }
    // The row's Tab stop: the selected scene's chip, "+ New" without scenes.
    QWidget* tabStop() const {
        return chips_.empty() ? static_cast<QWidget*>(add_) : chips_[static_cast<std::size_t>(stop_)];
    }
    // The row's end in the window's Tab order: the last dot made, hidden or not, else the dots'
    // row (whose first dots, made later, go right after "+ New").
    QWidget* lastInOrder() const {
        const int made = dots_->shownCount();
        return made > 0 ? dots_->dot(dots_->firstShown() + made - 1) : static_cast<QWidget*>(dots_);
    }
    PageDots* dots() const { return dots_; }

  private:
    // The chips are one Tab stop, as a tab bar is: the selected chip. The arrows go to the chip
    // beside it and select that, as a click does; past the last chip they go to "+ New".
    void moveStop(int index) {
        if (index == stop_ || index >= static_cast<int>(chips_.size())) return;
        chips_[static_cast<std::size_t>(stop_)]->setFocusPolicy(Qt::NoFocus);
        chips_[static_cast<std::size_t>(index)]->setFocusPolicy(Qt::TabFocus);
        stop_ = index;
    }
    void stepFrom(int index, int step) {
        const int to = index + step;
        if (to < 0) return;
        if (to >= static_cast<int>(chips_.size())) {
            add_->setFocus(Qt::TabFocusReason);
            return;
        }
        // The stop goes with the keyboard before the click redraws the pane, so the redraw finds
        // the keyboard on the row's stop and gives it back there.
        SceneChip* chip = chips_[static_cast<std::size_t>(to)];
        moveStop(to);
        chip->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        chip->click();
    }

    std::vector<std::pair<Uuid, std::string>> scenes_;  // the scenes the row was made for
    std::vector<SceneChip*> chips_;
    int stop_ = 0;  // the chip Tab reaches
    SceneChipStrip* strip_ = nullptr;
    QAbstractButton* add_ = nullptr;
    PageDots* dots_ = nullptr;
};

void ScenesView::redraw() {
    // The keyboard goes back to the control that stands for the one it was on.
    const auto kept = focusring::KeptFocus::liftFrom(scroll_->widget());
    const auto scenes =
        ScenesPaneModel::deskScenes(context_.editor.scenes(), context_.editor.currentConfigID());
    const auto selected = ScenesPaneModel::selected(scenes, selectedID_);
    // The chips stay where they are while they stand for the desk's scenes as they are: a new
    // selection, an option switch or an application then makes no widget per scene anew, and
    // hides and shows none.
    SceneChipRow* const keptChips = chips_ && chips_->madeFor(scenes) ? chips_.data() : nullptr;
    // Scene Studio's card stays where it is while the same editor is open, so a refresh that
    // arrives mid-gesture (a trigger, another window's edit) leaves the drag under the pointer.
    const bool keepStudio =
        studio_ && studioCard_ && studioCanvas_ && &studioCanvas_->model() == studio_.get();
    QVBoxLayout* stack = nullptr;
    if (keptChips || keepStudio) {
        stack = static_cast<QVBoxLayout*>(scroll_->widget()->layout());
        while (QLayoutItem* item = stack->takeAt(0)) {
            QWidget* widget = item->widget();
            if (widget && widget != keptChips && !(keepStudio && widget == studioCard_)) {
                // Out of the pane at once, as a replaced content is; it may be the control whose
                // handler asked for this refresh, so it is deleted later.
                widget->hide();
                widget->setParent(nullptr);
                widget->deleteLater();
            }
            delete item;
        }
    } else {
        stack = scroll_->freshContent();
    }
    // The parts made anew above the chips.
    std::vector<QWidget*> above;
    above.push_back(makeHeader(selected));
    if (studio_ && saveFailure_) {
        auto* failure = new StyledLabel(QString::fromStdString(*saveFailure_), textFont(TextStyle::callout),
                                        Foreground::destructive);
        failure->setObjectName(QStringLiteral("studioSaveFailure"));
        failure->setTextFormat(Qt::PlainText);
        failure->setWordWrap(true);
        above.push_back(failure);
    }
    if (!context_.editor.liveDisplays().empty()) {
        // A scene stamped for customising is selected and opened in Scene Studio.
        QPointer<ScenesView> self(this);
        auto* gallery = new PresetGalleryView(context_, [self](const SceneRecord& scene) {
            if (!self) return;
            self->selectedID_ = scene.id;
            self->startEditing(scene);
        });
        // A card that made a scene is gone with the gallery once the pane shows that scene: the
        // keyboard goes to its chip.
        gallery->setSheetsReturnTo(this,
                                   [self] { return self ? self->standInAfterSheet(nullptr) : nullptr; });
        above.push_back(gallery);
    }
    for (QWidget* part : above) stack->addWidget(part);
    if (!keptChips) chips_ = makeChips(scenes);
    stack->addWidget(chips_);
    // Tab walks the pane from top to bottom: the new parts go before the kept chips.
    if (keptChips) tabBefore(keptChips, above);
    chips_->select(selected ? std::optional<Uuid>(selected->id) : std::nullopt);
    if (selected) {
        stack->addWidget(keepStudio ? studioCard_.data() : makePreview(*selected), 1);
        // The kept studio stands earlier in the window's Tab order than the parts made anew
        // above it: Tab reaches its button after the chips again.
        if (keepStudio) focusring::placeAfter(chips_->lastInOrder(), studioCanvas_->addButton());
        stack->addWidget(makeApplyBar(*selected));
    } else {
        if (keepStudio) {
            studioCard_->hide();
            studioCard_->deleteLater();
            studioCard_ = nullptr;
            studioCanvas_ = nullptr;
        }
        stack->addWidget(makeEmptyState());
        stack->addStretch(1);
    }
    kept.giveBackIn(scroll_->widget());
}

QWidget* ScenesView::makeHeader(const std::optional<SceneRecord>& selected) {
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QFont titleFont = textFont(TextStyle::title2, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    auto* title = new StyledLabel(QString::fromStdString(ScenesPaneModel::title(selected)), titleFont);
    title->setObjectName(QStringLiteral("sceneTitle"));
    title->setTextFormat(Qt::PlainText);
    // A scene's name may be of any length (only the rename field cuts it): it ends in "…" where
    // the header, Edit or Done at its end, is short of room.
    title->setSingleLine(true, true);
    column->addWidget(title);
    auto* subtitle = new StyledLabel(QString::fromStdString(ScenesPaneModel::subtitle(
                                         context_.editor.currentDeskName(), context_.editor.liveDisplays())),
                                     textFont(TextStyle::subheadline), Foreground::secondary);
    subtitle->setObjectName(QStringLiteral("sceneSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    // The desk's name, of any length, ends in "…" like the title.
    subtitle->setSingleLine(true, true);
    column->addWidget(subtitle);
    if (!selected) return texts;

    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(texts);
    row->addStretch(1);
    auto* edit = pushButton(QString::fromStdString(ScenesPaneModel::editTitle(studio_ != nullptr)));
    edit->setObjectName(QStringLiteral("editScene"));
    connect(edit, &QPushButton::clicked, this, [this] { toggleEdit(); });
    row->addWidget(edit, 0, Qt::AlignVCenter);
    return header;
}

SceneChipRow* ScenesView::makeChips(const std::vector<SceneRecord>& scenes) {
    auto* row = new SceneChipRow(scenes);
    std::vector<Uuid> ids;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        connect(row->chips()[i], &QAbstractButton::clicked, this, [this, id = scenes[i].id] { select(id); });
        ids.push_back(scenes[i].id);
    }
    connect(row->addButton(), &QAbstractButton::clicked, this, [this] {
        context_.editor.addSceneFromCurrentWindows();
        const auto scenes =
            ScenesPaneModel::deskScenes(context_.editor.scenes(), context_.editor.currentConfigID());
        // The new scene is selected; an open editor stays on its own scene.
        if (scenes.empty()) return;
        selectedID_ = scenes.back().id;
        redraw();
    });
    // A dot does what its scene's chip does.
    connect(row->dots(), &PageDots::picked, this,
            [this, ids](int page) { select(ids.at(static_cast<std::size_t>(page))); });
    return row;
}

QWidget* ScenesView::makePreview(const SceneRecord& scene) {
    auto* card = new SettingsCard;
    card->setObjectName(QStringLiteral("scenePreview"));
    QWidget* canvas = nullptr;
    if (studio_) {
        studioCanvas_ = new SceneStudioCanvas(studio_, context_.applications);
        studioCard_ = card;
        canvas = studioCanvas_;
    } else {
        canvas = new DeskCanvasView({scene.layout.displays, scene.layout.windows, true},
                                    context_.applications, context_.editor.runningCheck());
    }
    canvas->setMinimumHeight(160);
    card->addWidget(pad(canvas, QMargins(10, 10, 10, 10)));
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    card->setMinimumHeight(300);
    return card;
}

QWidget* ScenesView::makeApplyBar(const SceneRecord& scene) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("applyBar"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* summary = new StyledLabel(
        QString::fromStdString(ScenesPaneModel::summary(scene, context_.editor.runningCheck())),
        textFont(TextStyle::callout), Foreground::secondary);
    summary->setObjectName(QStringLiteral("sceneSummary"));
    // It takes the bar's free room and wraps only where the bar is short of it (the gaps menu and
    // Revert beside it): a line that held its width would make the page wider than its view,
    // which has no sideways scroll bar.
    summary->setWrapping(true);
    auto* actions = new ApplyBarRow(summary);
    actions->setSpacing(12);
    if (ScenesPaneModel::offersGaps(scene)) {
        auto* gaps = new QComboBox;
        gaps->setObjectName(QStringLiteral("gapsMenu"));
        gaps->setAccessibleName(QStringLiteral("Gaps"));
        gaps->setFont(textFont(TextStyle::subheadline));
        for (const PresetGutter gutter : allPresetGutters)
            gaps->addItem(QString::fromStdString(ScenesPaneModel::gutterTitle(gutter)));
        gaps->setCurrentIndex(static_cast<int>(scene.gutter));
        connect(gaps, &QComboBox::activated, this, [this, id = scene.id](int index) {
            context_.editor.setSceneGutter(id, allPresetGutters.at(static_cast<std::size_t>(index)));
        });
        actions->addWidget(gaps);
    }
    auto* remove = new LinkButton(QStringLiteral("Delete"), LinkButton::Role::destructive);
    remove->setObjectName(QStringLiteral("deleteScene"));
    connect(remove, &QAbstractButton::clicked, this, [this, scene, remove] { askToDelete(scene, remove); });
    actions->addWidget(remove);
    if (context_.editor.activeSceneID() == scene.id) {
        auto* revert = pushButton(QString::fromStdString(ScenesPaneModel::revertTitle(scene)));
        revert->setObjectName(QStringLiteral("revertScene"));
        connect(revert, &QPushButton::clicked, this, [this] { context_.editor.revertScene(); });
        actions->addNamed(revert);
    }
    auto* apply = new ProminentButton(ProminentButton::Size::regular,
                                      QString::fromStdString(ScenesPaneModel::applyTitle(scene)));
    apply->setObjectName(QStringLiteral("applyScene"));
    connect(apply, &QPushButton::clicked, this, [this, id = scene.id] { context_.editor.applyScene(id); });
    actions->addNamed(apply);
    column->addLayout(actions);

    auto* options = new QHBoxLayout;
    options->setSpacing(18);
    for (const auto& option : Editor::sceneOptions) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* toggle = new ToggleSwitch;
        toggle->setObjectName(QStringLiteral("sceneOption"));
        toggle->setAccessibleName(QString::fromUtf8(option.title));
        toggle->setChecked(Editor::sceneOption(scene, option.option));
        connect(toggle, &QAbstractButton::toggled, this,
                [this, id = scene.id, which = option.option](bool on) {
                    context_.editor.setSceneOption(id, which, on);
                });
        row->addWidget(toggle);
        row->addWidget(new StyledLabel(QString::fromUtf8(option.title), textFont(TextStyle::callout),
                                       Foreground::secondary));
        options->addLayout(row);
    }
    options->addStretch(1);
    column->addLayout(options);
    return bar;
}

QWidget* ScenesView::makeEmptyState() {
    auto* card = new SettingsCard;
    card->setObjectName(QStringLiteral("scenesEmpty"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    auto* text = new StyledLabel(QString::fromUtf8(ScenesPaneModel::emptyText), textFont(TextStyle::callout),
                                 Foreground::secondary);
    text->setWrapping(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* add = new LinkButton(QStringLiteral("+ Add scene from current windows"));
    add->setObjectName(QStringLiteral("addSceneFromWindows"));
    connect(add, &QAbstractButton::clicked, this, [this] { context_.editor.addSceneFromCurrentWindows(); });
    column->addWidget(add, 0, Qt::AlignHCenter);
    card->addWidget(body);
    return card;
}

void ScenesView::select(const Uuid& id) {
    selectedID_ = id;
    // Another chip, or the edited scene's own, closes the editor without saving.
    stopEditing();
}

void ScenesView::startEditing(const SceneRecord& scene) {
    const std::string ownID = context_.applications ? context_.applications->ownID() : std::string();
    studio_ = context_.editor.openStudio(scene, context_.prefs.flag(PrefKey::experimentalDesktops), ownID);
    saveFailure_.reset();
    redraw();
}

void ScenesView::stopEditing() {
    studio_.reset();
    saveFailure_.reset();
    redraw();
}

void ScenesView::toggleEdit() {
    if (!studio_) {
        if (const auto scene = selectedScene()) startEditing(*scene);
        return;
    }
    // Done lays the edits over the scene as stored then; a scene deleted meanwhile gets nothing.
    const auto result = context_.editor.saveStudio(*studio_);
    if (result.outcome == SceneStudioModel::SaveResult::Outcome::refused) {
        // Nothing was stored: the studio stays open with every edit, and says why.
        saveFailure_ = result.message;
        redraw();
        return;
    }
    stopEditing();
}

QWidget* ScenesView::standInAfterSheet(const char* name) const {
    if (name && scroll_->widget())
        for (auto* control : scroll_->widget()->findChildren<QWidget*>(QString::fromUtf8(name)))
            if ((control->focusPolicy() & Qt::TabFocus) &&
                !(control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                return control;
    return chips_ ? chips_->tabStop() : nullptr;
}

void ScenesView::askToDelete(const SceneRecord& scene, QWidget* opener) {
    if (confirmation_) return;
    QPointer<ScenesView> self(this);
    confirmation_ = confirmDestructive(
        context_.window ? context_.window : window(), QString::fromUtf8(deleteSceneQuestion.title),
        QString::fromUtf8(deleteSceneQuestion.message), QString::fromUtf8(deleteSceneQuestion.action),
        [self, id = scene.id] {
            if (!self) return;
            self->context_.editor.removeScene(id);
            const auto scenes = ScenesPaneModel::deskScenes(self->context_.editor.scenes(),
                                                            self->context_.editor.currentConfigID());
            self->selectedID_ = scenes.empty() ? std::nullopt : std::optional<Uuid>(scenes.front().id);
            self->redraw();
        });
    // The deleted scene's Delete goes with it: the keyboard goes to the Delete of the scene
    // selected then.
    confirmation_->returnFocusTo(opener, this,
                                 [self] { return self ? self->standInAfterSheet("deleteScene") : nullptr; });
}

}  // namespace ordalux
