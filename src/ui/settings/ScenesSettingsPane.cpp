#include "ui/settings/ScenesSettingsPane.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/editing/ConfirmationText.h"
#include "app/editing/Editor.h"
#include "app/hotkeys/HotKeyStatus.h"
#include "core/model/SceneRecord.h"
#include "ui/kit/PaneControls.h"
#include "ui/kit/RowsInView.h"
#include "ui/kit/SettingsForm.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

namespace {

// The name field: Return commits, Escape closes it without saving.
class RenameField final : public QLineEdit {
  public:
    std::function<void()> onEscape;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && onEscape) {
            onEscape();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

}  // namespace

// One scene: header (icon, name or its field, Rename, Delete), the options, the hot key; the
// card's inset divider under it (the last one stands before the add button). Which scene it
// shows is given when it is filled.
class ScenesSettingsPane::SceneRow final : public QWidget {
  public:
    explicit SceneRow(HotKeyRecorderView::Context context) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto* body = new QWidget;
        column = new QVBoxLayout(body);
        column->setContentsMargins(14, padding, 14, padding);
        column->setSpacing(0);

        header = new QHBoxLayout;
        header->setSpacing(10);
        header->addWidget(
            new SymbolView(QStringLiteral("square.on.square.dashed"), 13, Foreground::secondary), 0,
            Qt::AlignVCenter);
        name = new StyledLabel(QString(), textFont(TextStyle::body));
        // A name of any length (only the rename field cuts it) takes the header's free room and
        // ends in "…" where it runs short, before Rename.
        name->setSingleLine(true);
        field = new RenameField;
        field->setPlaceholderText(QStringLiteral("Scene name"));
        field->setFixedWidth(160);
        field->hide();
        header->addWidget(name, 1, Qt::AlignVCenter);
        header->addWidget(field, 0, Qt::AlignVCenter);
        header->addStretch(0);  // the free room while the field stands in for the name
        rename = new LinkButton(QStringLiteral("Rename"));
        remove = new LinkButton(QStringLiteral("Delete"), LinkButton::Role::destructive);
        header->addWidget(rename, 0, Qt::AlignVCenter);
        header->addWidget(remove, 0, Qt::AlignVCenter);
        column->addLayout(header);
        headerGap = new QSpacerItem(0, spacing, QSizePolicy::Fixed, QSizePolicy::Fixed);
        column->addItem(headerGap);

        auto* options = new QHBoxLayout;
        options->setContentsMargins(22, 0, 0, 0);
        options->setSpacing(18);
        for (std::size_t i = 0; i < Editor::sceneOptions.size(); ++i) {
            auto* option = new LabelledSwitch(QString::fromUtf8(Editor::sceneOptions[i].title));
            switches[i] = option->toggle();
            options->addWidget(option, 0, Qt::AlignVCenter);
        }
        options->addStretch(1);
        column->addLayout(options);
        column->addSpacing(spacing);

        auto* keys = new QHBoxLayout;
        keys->setContentsMargins(22, 0, 0, 0);
        keys->setSpacing(10);
        hotKey = new HotKeyTrailing(context, 10, Qt::AlignLeading);
        // A key cap coming or going, or the recorder listening, moves nothing.
        hotKey->keepOneHeight();
        keys->addWidget(hotKey, 0, Qt::AlignVCenter);
        keys->addStretch(1);
        column->addLayout(keys);

        outer->addWidget(body);
        outer->addWidget(cardInset(new Divider));
    }

    // Shows the name field in place of the name. The field is taller than the name's line: it
    // takes its extra height from the room above and below the line, so the row keeps its
    // height and nothing under it moves.
    void setRenaming(bool renaming) {
        name->setVisible(!renaming);
        field->setVisible(renaming);
        int overflow = 0;
        if (renaming) {
            int line = name->sizeHint().height();
            for (int i = 0; i < header->count(); ++i)
                if (QWidget* w = header->itemAt(i)->widget(); w && w != field && w != name)
                    line = std::max(line, w->sizeHint().height());
            overflow = std::max(0, field->sizeHint().height() - line);
        }
        const int above = std::min(overflow / 2, padding);
        const int below = std::min(overflow - above, spacing);
        column->setContentsMargins(14, padding - above, 14, padding);
        headerGap->changeSize(0, spacing - below, QSizePolicy::Fixed, QSizePolicy::Fixed);
        column->invalidate();
    }

    static constexpr int padding = 10;  // above and below the lines
    static constexpr int spacing = 8;   // between them
    Uuid id;
    QVBoxLayout* column;
    QHBoxLayout* header;
    QSpacerItem* headerGap;
    StyledLabel* name;
    RenameField* field;
    LinkButton* rename;
    LinkButton* remove;
    QAbstractButton* switches[Editor::sceneOptions.size()] = {};
    HotKeyTrailing* hotKey;
};

static_assert(Editor::sceneOptions.size() == std::extent_v<decltype(ScenesSettingsPane::RowParts::options)>);

QWidget* makeScenesSettingsPane(SettingsPaneContext& context) { return new ScenesSettingsPane(context); }

ScenesSettingsPane::ScenesSettingsPane(SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* stack = new SettingsPaneStack;
    outer->addWidget(stack);
    auto* trailing = new StyledLabel(QStringLiteral("Switch by hotkey or from the menu"),
                                     textFont(TextStyle::callout), Foreground::secondary);
    stack->add(new PaneTitle(QStringLiteral("Scenes"), trailing));
    stack->add(new GroupHeading(QStringLiteral("Saved scenes")));
    card_ = new SettingsCard;
    // Made before the add button: Tab goes through the rows first.
    list_ = new RowsInView(RowsInView::Hooks{
        .make = [this]() -> QWidget* { return makeRow(); },
        .fill = [this](QWidget* row, std::size_t index,
                       const Uuid& id) { fill(*static_cast<SceneRow*>(row), index, id); },
        .holds =
            [this](QWidget* row) {
                // An open name field or a recorder that listens stays with its scene.
                auto* r = static_cast<SceneRow*>(row);
                return renamingID_ == r->id || r->hotKey->recorder()->isRecording();
            },
    });
    list_->setObjectName(QStringLiteral("sceneRows"));
    card_->addWidget(list_);
    add_ = new AddRowButton(QStringLiteral("Add scene from current windows"));
    connect(add_, &QAbstractButton::clicked, this, [this] { context_.editor.addSceneFromCurrentWindows(); });
    card_->addWidget(add_);
    stack->add(card_);
    measure();
    redraw();
    modelConnection_ = context_.editor.refreshed.connect([this] { redraw(); });
}

ScenesSettingsPane::~ScenesSettingsPane() = default;

std::optional<ScenesSettingsPane::RowParts> ScenesSettingsPane::row(const Uuid& id) const {
    auto* r = static_cast<SceneRow*>(list_->rowOf(id));
    if (!r) return std::nullopt;
    RowParts parts;
    parts.name = r->name;
    parts.field = r->field;
    parts.rename = r->rename;
    parts.remove = r->remove;
    for (std::size_t i = 0; i < Editor::sceneOptions.size(); ++i) parts.options[i] = r->switches[i];
    parts.hotKey = r->hotKey;
    return parts;
}

ScenesSettingsPane::SceneRow* ScenesSettingsPane::makeRow() {
    auto* r = new SceneRow(recorderContext(context_.editor));
    // Each control acts on the scene the row shows when it is used.
    connect(r->rename, &QAbstractButton::clicked, this, [this, r] { beginRename(r->id); });
    connect(r->remove, &QAbstractButton::clicked, this, [this, r] { requestDelete(r->id, r->remove); });
    connect(r->field, &QLineEdit::returnPressed, this, [this, r] { commitRename(r->id); });
    r->field->onEscape = [this] { cancelRename(); };
    for (std::size_t i = 0; i < Editor::sceneOptions.size(); ++i)
        connect(r->switches[i], &QAbstractButton::clicked, this,
                [this, r, option = Editor::sceneOptions[i].option](bool on) {
                    context_.editor.setSceneOption(r->id, option, on);
                });
    r->hotKey->recorder()->onChange = [this, r](std::optional<HotKeyCombo> combo) {
        context_.editor.setSceneHotKey(r->id, combo);
    };
    return r;
}

void ScenesSettingsPane::fill(SceneRow& r, std::size_t index, const Uuid& id) {
    r.id = id;
    const auto& scenes = context_.editor.scenes();
    // The list's entries are the scenes of the last redraw; one gone since shows nothing until
    // the next, not what its row showed for another scene.
    const SceneRecord* found =
        index < scenes.size() && scenes[index].id == id ? &scenes[index] : findScene(scenes, id);
    if (!found) {
        r.name->setFullText(QString());
        r.setRenaming(false);
        for (QAbstractButton* option : r.switches) option->setChecked(false);
        r.hotKey->apply(HotKeyStatus{});
        return;
    }
    const SceneRecord& scene = *found;
    r.name->setFullText(QString::fromStdString(scene.name));
    r.setRenaming(renamingID_ == r.id);
    for (std::size_t i = 0; i < Editor::sceneOptions.size(); ++i)
        r.switches[i]->setChecked(Editor::sceneOption(scene, Editor::sceneOptions[i].option));
    r.hotKey->apply(context_.editor.hotKeyStatus(scene));
}

void ScenesSettingsPane::measure() {
    for (auto* sample : {&plainSample_, &captionSample_, &renameSample_}) {
        *sample = std::make_unique<SceneRow>(recorderContext(context_.editor));
        (*sample)->name->setFullText(QStringLiteral("Scene"));
    }
    HotKeyStatus captioned;
    captioned.collision = "Scene";
    captionSample_->hotKey->apply(captioned);
    renameSample_->setRenaming(true);
    plainHeight_ = plainSample_->sizeHint().height();
    captionExtra_ = captionSample_->sizeHint().height() - plainHeight_;
    renameExtra_ = renameSample_->sizeHint().height() - plainHeight_;
    list_->setRowWidth(plainSample_->minimumSizeHint().width());
}

int ScenesSettingsPane::heightOf(const SceneRecord& scene) {
    int height = plainHeight_;
    if (scene.hotKey) {
        // A key the system refused or another key of the program holds is named under the recorder.
        const HotKeyStatus status = context_.editor.hotKeyStatus(scene);
        if (status.takenElsewhere || status.collision) height += captionExtra_;
    }
    if (renamingID_ == scene.id) height += renameExtra_;
    return height;
}

void ScenesSettingsPane::redraw() {
    const auto& scenes = context_.editor.scenes();
    if (renamingID_ && !findScene(scenes, *renamingID_)) renamingID_.reset();
    std::vector<Uuid> ids;
    std::vector<int> heights;
    ids.reserve(scenes.size());
    heights.reserve(scenes.size());
    for (const SceneRecord& scene : scenes) {
        ids.push_back(scene.id);
        heights.push_back(heightOf(scene));
    }
    list_->setEntries(std::move(ids), std::move(heights));
}

bool ScenesSettingsPane::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        measure();
        redraw();
    }
    return QWidget::event(event);
}

void ScenesSettingsPane::beginRename(const Uuid& id) {
    const SceneRecord* scene = findScene(context_.editor.scenes(), id);
    if (!scene) return;
    renamingID_ = id;
    redraw();
    if (auto* r = static_cast<SceneRow*>(list_->rowOf(id))) {
        r->field->setText(QString::fromStdString(scene->name));
        r->field->setFocus();
        r->field->selectAll();
    }
}

void ScenesSettingsPane::cancelRename() {
    renamingID_.reset();
    redraw();
}

void ScenesSettingsPane::commitRename(const Uuid& id) {
    std::string typed;
    if (auto* r = static_cast<SceneRow*>(list_->rowOf(id))) typed = r->field->text().toStdString();
    renamingID_.reset();
    context_.editor.renameScene(id, typed);
    redraw();
}

void ScenesSettingsPane::requestDelete(const Uuid& id, QWidget* opener) {
    if (confirmDelete_) return;
    confirmDelete_ = id;
    // The answer comes after the question closed; the pane may be gone by then.
    QPointer<ScenesSettingsPane> self(this);
    Editor* editor = &context_.editor;
    auto closed = [self] {
        if (!self) return;
        self->confirmDelete_.reset();
        self->confirmation_ = nullptr;
    };
    Sheet* sheet = confirmDestructive(
        context_.window ? context_.window : window(), QString::fromUtf8(deleteSceneQuestion.title),
        QString::fromUtf8(deleteSceneQuestion.message), QString::fromUtf8(deleteSceneQuestion.action),
        [editor, id, closed] {
            closed();
            editor->removeScene(id);
        },
        closed);
    sheet->returnFocusTo(opener, this);
    confirmation_ = sheet;
}

}  // namespace ordalux
