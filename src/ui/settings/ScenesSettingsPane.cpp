#include "ui/settings/ScenesSettingsPane.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/editing/ConfirmationText.h"
#include "app/editing/Editor.h"
#include "app/hotkeys/HotKeyStatus.h"
#include "ui/kit/PaneControls.h"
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

const SceneRecord* findScene(const std::vector<SceneRecord>& scenes, const Uuid& id) {
    for (const SceneRecord& scene : scenes)
        if (scene.id == id) return &scene;
    return nullptr;
}

}  // namespace

// One scene: header (icon, name or its field, Rename, Delete), the options, the hot key.
class ScenesSettingsPane::SceneRow final : public QWidget {
  public:
    SceneRow(const Uuid& id, HotKeyRecorderView::Context context) : id(id) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 10);
        column->setSpacing(8);

        auto* header = new QHBoxLayout;
        header->setSpacing(10);
        header->addWidget(
            new SymbolView(QStringLiteral("square.on.square.dashed"), 13, Foreground::secondary), 0,
            Qt::AlignVCenter);
        name = new StyledLabel(QString(), textFont(TextStyle::body));
        field = new RenameField;
        field->setPlaceholderText(QStringLiteral("Scene name"));
        field->setFixedWidth(160);
        field->hide();
        header->addWidget(name, 0, Qt::AlignVCenter);
        header->addWidget(field, 0, Qt::AlignVCenter);
        header->addStretch(1);
        rename = new LinkButton(QStringLiteral("Rename"));
        remove = new LinkButton(QStringLiteral("Delete"), LinkButton::Role::destructive);
        header->addWidget(rename, 0, Qt::AlignVCenter);
        header->addWidget(remove, 0, Qt::AlignVCenter);
        column->addLayout(header);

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

        auto* keys = new QHBoxLayout;
        keys->setContentsMargins(22, 0, 0, 0);
        keys->setSpacing(10);
        hotKey = new HotKeyTrailing(context, 10);
        // A key cap coming or going, or the recorder listening, moves nothing.
        hotKey->keepOneHeight();
        keys->addWidget(hotKey, 0, Qt::AlignVCenter);
        keys->addStretch(1);
        column->addLayout(keys);
    }

    Uuid id;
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
    add_ = new AddRowButton(QStringLiteral("Add scene from current windows"));
    connect(add_, &QAbstractButton::clicked, this, [this] { context_.editor.addSceneFromCurrentWindows(); });
    card_->addWidget(add_);
    stack->add(card_);
    rebuild();
    modelConnection_ = context_.editor.refreshed.connect([this] { redraw(); });
}

ScenesSettingsPane::~ScenesSettingsPane() = default;

std::optional<ScenesSettingsPane::RowParts> ScenesSettingsPane::row(const Uuid& id) const {
    for (SceneRow* r : rows_) {
        if (r->id != id) continue;
        RowParts parts;
        parts.name = r->name;
        parts.field = r->field;
        parts.rename = r->rename;
        parts.remove = r->remove;
        for (std::size_t i = 0; i < Editor::sceneOptions.size(); ++i) parts.options[i] = r->switches[i];
        parts.hotKey = r->hotKey;
        return parts;
    }
    return std::nullopt;
}

void ScenesSettingsPane::rebuild() {
    for (SceneRow* r : rows_) {
        r->hide();
        r->deleteLater();
    }
    for (QWidget* d : dividers_) {
        d->hide();
        d->deleteLater();
    }
    rows_.clear();
    dividers_.clear();
    std::vector<Uuid> ids;
    const auto& scenes = context_.editor.scenes();
    if (renamingID_ && !findScene(scenes, *renamingID_)) renamingID_.reset();
    int at = 0;
    for (const SceneRecord& scene : scenes) {
        ids.push_back(scene.id);
        auto* r = new SceneRow(scene.id, recorderContext(context_.editor));
        const Uuid id = scene.id;
        connect(r->rename, &QAbstractButton::clicked, this, [this, id] { beginRename(id); });
        connect(r->remove, &QAbstractButton::clicked, this, [this, id] { requestDelete(id); });
        connect(r->field, &QLineEdit::returnPressed, this, [this, id] { commitRename(id); });
        r->field->onEscape = [this] { cancelRename(); };
        for (std::size_t i = 0; i < Editor::sceneOptions.size(); ++i)
            connect(r->switches[i], &QAbstractButton::clicked, this,
                    [this, id, option = Editor::sceneOptions[i].option](bool on) {
                        context_.editor.setSceneOption(id, option, on);
                    });
        r->hotKey->recorder()->onChange = [this, id](std::optional<HotKeyCombo> combo) {
            context_.editor.setSceneHotKey(id, combo);
        };
        card_->contentLayout()->insertWidget(at++, r);
        rows_.push_back(r);
        // A divider after every row but the last, and one more before the add button.
        auto* divider = cardInset(new Divider);
        card_->contentLayout()->insertWidget(at++, divider);
        dividers_.push_back(divider);
    }
    shownIDs_.built(std::move(ids));
    redraw();
}

void ScenesSettingsPane::redraw() {
    const auto& scenes = context_.editor.scenes();
    std::vector<Uuid> ids;
    for (const SceneRecord& scene : scenes) ids.push_back(scene.id);
    if (!shownIDs_.match(ids)) return;
    for (SceneRow* r : rows_) {
        const SceneRecord* scene = findScene(scenes, r->id);
        if (!scene) continue;
        r->name->setText(QString::fromStdString(scene->name));
        const bool renaming = renamingID_ == r->id;
        r->name->setVisible(!renaming);
        r->field->setVisible(renaming);
        for (std::size_t i = 0; i < Editor::sceneOptions.size(); ++i)
            r->switches[i]->setChecked(Editor::sceneOption(*scene, Editor::sceneOptions[i].option));
        r->hotKey->apply(context_.editor.hotKeyStatus(*scene));
    }
}

void ScenesSettingsPane::beginRename(const Uuid& id) {
    const SceneRecord* scene = findScene(context_.editor.scenes(), id);
    if (!scene) return;
    renamingID_ = id;
    for (SceneRow* r : rows_)
        if (r->id == id) r->field->setText(QString::fromStdString(scene->name));
    redraw();
    for (SceneRow* r : rows_)
        if (r->id == id) {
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
    for (SceneRow* r : rows_)
        if (r->id == id) typed = r->field->text().toStdString();
    renamingID_.reset();
    context_.editor.renameScene(id, typed);
    redraw();
}

void ScenesSettingsPane::requestDelete(const Uuid& id) {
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
    confirmation_ = confirmDestructive(
        context_.window ? context_.window : window(), QString::fromUtf8(deleteSceneQuestion.title),
        QString::fromUtf8(deleteSceneQuestion.message), QString::fromUtf8(deleteSceneQuestion.action),
        [editor, id, closed] {
            closed();
            editor->removeScene(id);
        },
        closed);
}

}  // namespace ordalux
