#include "ui/settings/ShortcutsPane.h"

#include <QVBoxLayout>

#include <optional>

#include "app/editing/Editor.h"
#include "app/hotkeys/HotKeyStatus.h"
#include "ui/kit/SettingsForm.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

namespace {

struct DeskActionText {
    DeskAction action;
    const char* title;
    const char* subtitle;
};

constexpr DeskActionText restoreText{DeskAction::restore, "Restore now",
                                     "Puts your windows back where they were."};
constexpr DeskActionText saveLayoutText{DeskAction::saveLayout, "Save layout now",
                                        "Remembers your current window arrangement."};
constexpr DeskActionText undoText{DeskAction::undo, "Undo last restore",
                                  "Puts the desk back the way it was right before the last restore."};
constexpr DeskActionText stashText{DeskAction::stash, "Stash desk",
                                   "Hides every window; press again to bring the desk back."};

}  // namespace

struct ShortcutsPane::DeskRow {
    DeskAction action;
    HotKeyTrailing* trailing;
};

struct ShortcutsPane::SceneRow {
    Uuid id;
    SettingsRow* row;
    HotKeyTrailing* trailing;
};

QWidget* makeShortcutsPane(SettingsPaneContext& context) { return new ShortcutsPane(context); }

ShortcutsPane::ShortcutsPane(SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new SettingsPaneStack;
    outer->addWidget(stack_);
    stack_->add(new PaneTitle(QStringLiteral("Shortcuts")));

    auto deskRow = [&](const DeskActionText& text) {
        auto* trailing = new HotKeyTrailing(recorderContext(context_.editor), 8);
        const DeskAction action = text.action;
        trailing->recorder()->onChange = [this, action](std::optional<HotKeyCombo> combo) {
            context_.editor.setDeskHotKey(action, combo);
            redraw();
        };
        deskRows_.push_back(std::make_unique<DeskRow>(DeskRow{action, trailing}));
        return new SettingsRow(QString::fromUtf8(text.title), QString::fromUtf8(text.subtitle), trailing);
    };

    stack_->add(new GroupHeading(QStringLiteral("Keyboard Shortcuts")));
    stack_->addCard({deskRow(restoreText), deskRow(saveLayoutText)});
    stack_->addHeading(QStringLiteral("Undo"));
    stack_->addCard({deskRow(undoText)});
    stack_->addHeading(QStringLiteral("Stash"));
    stashStatus_ = new StyledLabel(QString(), textFont(TextStyle::subheadline), Foreground::tertiary);
    stashStatus_->setAlignment(Qt::AlignCenter);
    stashStatus_->setWrapping(true);
    stack_->addCard({deskRow(stashText), pad(stashStatus_, QMargins(14, 10, 14, 10))});

    rebuildScenes();
    redraw();
    prefsConnection_ = context_.environment.prefs.changed.connect([this](PrefKey key) {
        if (key == PrefKey::stashHotKey || key == PrefKey::restoreHotKey ||
            key == PrefKey::saveLayoutHotKey || key == PrefKey::undoHotKey)
            redraw();
    });
    modelConnection_ = context_.editor.refreshed.connect([this] { redraw(); });
}

ShortcutsPane::~ShortcutsPane() = default;

HotKeyTrailing* ShortcutsPane::deskRow(const std::string& id) const {
    for (const auto& row : deskRows_)
        if (id == hotKeyIdentifier(row->action)) return row->trailing;
    return nullptr;
}

HotKeyTrailing* ShortcutsPane::sceneRow(const Uuid& id) const {
    for (const auto& row : sceneRows_)
        if (row->id == id) return row->trailing;
    return nullptr;
}

void ShortcutsPane::redraw() {
    Editor& editor = context_.editor;
    for (const auto& row : deskRows_) row->trailing->apply(editor.hotKeyStatus(row->action));
    // Read when drawn: the pane is not told when the desk is stashed or brought back.
    stashStatus_->setText(QString::fromStdString(editor.stashStatus()));

    const auto& scenes = context_.editor.scenes();
    std::vector<Uuid> ids;
    for (const SceneRecord& scene : scenes) ids.push_back(scene.id);
    if (ids != sceneIDs_) {
        // Another list: rebuilt on the next pass, never under a recorder's own handler.
        scheduleRebuild();
        return;
    }
    for (const auto& row : sceneRows_) {
        for (const SceneRecord& scene : scenes) {
            if (scene.id != row->id) continue;
            row->row->titleLabel()->setText(QString::fromStdString(scene.name));
            if (auto* subtitle = row->row->subtitleLabel())
                subtitle->setText(QString::fromStdString(editor.deskName(scene.configID)));
            row->trailing->apply(editor.hotKeyStatus(scene));
        }
    }
}

void ShortcutsPane::scheduleRebuild() { rebuildLater_.request(); }

void ShortcutsPane::rebuildScenes() {
    if (scenesSection_) {
        scenesSection_->hide();
        scenesSection_->deleteLater();
        scenesSection_ = nullptr;
    }
    sceneRows_.clear();
    sceneIDs_.clear();
    const auto& scenes = context_.editor.scenes();
    for (const SceneRecord& scene : scenes) sceneIDs_.push_back(scene.id);
    if (scenes.empty()) return;

    Editor& editor = context_.editor;
    scenesSection_ = new QWidget;
    auto* section = new QVBoxLayout(scenesSection_);
    section->setContentsMargins(0, 6, 0, 0);
    section->setSpacing(14);
    section->addWidget(new GroupHeading(QStringLiteral("Scenes")));
    std::vector<QWidget*> rows;
    for (const SceneRecord& scene : scenes) {
        auto* trailing = new HotKeyTrailing(recorderContext(editor), 8);
        const Uuid id = scene.id;
        trailing->recorder()->onChange = [this, id](std::optional<HotKeyCombo> combo) {
            context_.editor.setSceneHotKey(id, combo);
        };
        auto* row = new SettingsRow(QString::fromStdString(scene.name),
                                    QString::fromStdString(editor.deskName(scene.configID)), trailing);
        sceneRows_.push_back(std::make_unique<SceneRow>(SceneRow{id, row, trailing}));
        rows.push_back(row);
    }
    section->addWidget(settingsCard(rows));
    stack_->add(scenesSection_);
}

}  // namespace ordalux
