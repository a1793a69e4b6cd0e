#include "ui/layouts/ScenesView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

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

SceneChip::SceneChip(const QString& name, bool selected, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
    setText(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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

void ScenesView::redraw() {
    // Scene Studio's card stays where it is while the same editor is open, so a refresh that
    // arrives mid-gesture (a trigger, another window's edit) leaves the drag under the pointer.
    const bool keepStudio =
        studio_ && studioCard_ && studioCanvas_ && &studioCanvas_->model() == studio_.get();
    QVBoxLayout* stack = nullptr;
    if (keepStudio) {
        stack = static_cast<QVBoxLayout*>(scroll_->widget()->layout());
        while (QLayoutItem* item = stack->takeAt(0)) {
            if (QWidget* widget = item->widget(); widget && widget != studioCard_) {
                // It may be the control whose handler asked for this refresh: it goes later.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
    } else {
        stack = scroll_->freshContent();
    }
    const auto selected = selectedScene();
    stack->addWidget(makeHeader(selected));
    if (studio_ && saveFailure_) {
        auto* failure = new StyledLabel(QString::fromStdString(*saveFailure_), textFont(TextStyle::callout),
                                        Foreground::destructive);
        failure->setObjectName(QStringLiteral("studioSaveFailure"));
        failure->setTextFormat(Qt::PlainText);
        failure->setWordWrap(true);
        stack->addWidget(failure);
    }
    if (!context_.editor.liveDisplays().empty()) {
        // A scene stamped for customising is selected and opened in Scene Studio.
        QPointer<ScenesView> self(this);
        stack->addWidget(new PresetGalleryView(context_, [self](const SceneRecord& scene) {
            if (!self) return;
            self->selectedID_ = scene.id;
            self->startEditing(scene);
        }));
    }
    stack->addWidget(makeChips(selected));
    if (selected) {
        stack->addWidget(keepStudio ? studioCard_.data() : makePreview(*selected), 1);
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
    column->addWidget(title);
    auto* subtitle = new StyledLabel(QString::fromStdString(ScenesPaneModel::subtitle(
                                         context_.editor.currentDeskName(), context_.editor.liveDisplays())),
                                     textFont(TextStyle::subheadline), Foreground::secondary);
    subtitle->setTextFormat(Qt::PlainText);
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

// The chips' scroll area: tells whether its content overflows whenever its width changes, and
// keeps the selected scene's chip in view (the strip is made anew for every selection).
class SceneChipStrip final : public HorizontalStrip {
  public:
    std::function<void(bool)> onOverflow;
    // Where the selected chip lies in the row: its left edge and width; none without a selection.
    int selectedLeft = 0;
    int selectedWidth = 0;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        HorizontalStrip::resizeEvent(event);
        if (onOverflow && widget())
            onOverflow(ScenesPaneModel::showsDots(widget()->sizeHint().width(), viewport()->width()));
        if (selectedWidth > 0)
            ensureVisible(selectedLeft + selectedWidth / 2, viewport()->height() / 2, (selectedWidth + 1) / 2,
                          0);
    }
};

QWidget* ScenesView::makeChips(const std::optional<SceneRecord>& selected) {
    const auto scenes =
        ScenesPaneModel::deskScenes(context_.editor.scenes(), context_.editor.currentConfigID());
    auto* strip = new SceneChipStrip;
    strip->setObjectName(QStringLiteral("sceneChips"));
    auto* row = new QWidget;
    auto* chips = new QHBoxLayout(row);
    chips->setContentsMargins(0, 1, 0, 1);
    chips->setSpacing(10);
    int left = 0;
    for (const auto& scene : scenes) {
        auto* chip = new SceneChip(QString::fromStdString(scene.name), selected && selected->id == scene.id);
        connect(chip, &QAbstractButton::clicked, this, [this, id = scene.id] { select(id); });
        chips->addWidget(chip);
        // The chips keep their size and stand one after another from the left edge.
        const int width = chip->sizeHint().width();
        if (chip->isSelected()) {
            strip->selectedLeft = left;
            strip->selectedWidth = width;
        }
        left += width + chips->spacing();
    }
    auto* add = new LinkButton(QStringLiteral("+ New"));
    add->setObjectName(QStringLiteral("newScene"));
    connect(add, &QAbstractButton::clicked, this, [this] {
        context_.editor.addSceneFromCurrentWindows();
        const auto scenes =
            ScenesPaneModel::deskScenes(context_.editor.scenes(), context_.editor.currentConfigID());
        // The new scene is selected; an open editor stays on its own scene.
        if (scenes.empty()) return;
        selectedID_ = scenes.back().id;
        redraw();
    });
    chips->addWidget(add);
    chips->addStretch(1);
    strip->setWidget(row);
    strip->setFixedHeight(row->sizeHint().height());

    // The page dots, only while the chips do not fit.
    auto* dots = new PageDots(static_cast<int>(scenes.size()), PageDots::Style::round);
    dots->setObjectName(QStringLiteral("sceneDots"));
    std::vector<Uuid> ids;
    for (const auto& scene : scenes) {
        if (selected && selected->id == scene.id) dots->setCurrent(static_cast<int>(ids.size()));
        ids.push_back(scene.id);
    }
    connect(dots, &PageDots::picked, this,
            [this, ids](int page) { select(ids.at(static_cast<std::size_t>(page))); });
    dots->hide();
    strip->onOverflow = [dots](bool overflows) { dots->setVisible(overflows); };

    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->addWidget(strip);
    stack->addWidget(dots);
    return column;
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

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    auto* summary = new StyledLabel(
        QString::fromStdString(ScenesPaneModel::summary(scene, context_.editor.runningCheck())),
        textFont(TextStyle::callout), Foreground::secondary);
    summary->setObjectName(QStringLiteral("sceneSummary"));
    actions->addWidget(summary);
    actions->addStretch(1);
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
    connect(remove, &QAbstractButton::clicked, this, [this, scene] { askToDelete(scene); });
    actions->addWidget(remove);
    if (context_.editor.activeSceneID() == scene.id) {
        auto* revert = pushButton(QString::fromStdString(ScenesPaneModel::revertTitle(scene)));
        revert->setObjectName(QStringLiteral("revertScene"));
        connect(revert, &QPushButton::clicked, this, [this] { context_.editor.revertScene(); });
        actions->addWidget(revert);
    }
    auto* apply = new ProminentButton(ProminentButton::Size::regular,
                                      QString::fromStdString(ScenesPaneModel::applyTitle(scene)));
    apply->setObjectName(QStringLiteral("applyScene"));
    connect(apply, &QPushButton::clicked, this, [this, id = scene.id] { context_.editor.applyScene(id); });
    actions->addWidget(apply);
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

void ScenesView::askToDelete(const SceneRecord& scene) {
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
}

}  // namespace ordalux
