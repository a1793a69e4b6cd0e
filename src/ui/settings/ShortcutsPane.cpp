#include "ui/settings/ShortcutsPane.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>
#include <unordered_map>

#include "app/editing/Editor.h"
#include "app/hotkeys/HotKeyStatus.h"
#include "core/model/SceneRecord.h"
#include "ui/kit/RowsInView.h"
#include "ui/kit/SettingsForm.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/SettingsContext.h"
#include "ui/settings/SettingsView.h"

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

// What tells two rows' heights apart at one width: the desk name (it may wrap) and the key's
// texts (the key cap, and the caption under the recorder).
std::string heightKey(const QString& deskName, const HotKeyStatus& status) {
    std::string key = deskName.toStdString();
    for (const auto& combo : {status.shown, status.takenElsewhere}) {
        key += '\x1f';
        if (combo) key += std::to_string(combo->keyCode) + ':' + std::to_string(combo->modifiers);
    }
    key += '\x1f';
    if (status.collision) key += *status.collision;
    return key;
}

// The rows' heights by look at one width, kept from one showing of the pane to the next (each
// builds its rows anew) while the width, the key names, the fonts and the style stay the same.
struct MeasuredHeights {
    int width = 0;
    KeyNameStyle keyNames = KeyNameStyle::symbols;
    std::string fontsAndStyle;
    std::unordered_map<std::string, int> byLook;
};

MeasuredHeights& measuredHeights(int width, KeyNameStyle keyNames) {
    static MeasuredHeights heights;
    std::string fontsAndStyle = (QApplication::font().key() + QApplication::style()->name()).toStdString();
    if (heights.width != width || heights.keyNames != keyNames || heights.fontsAndStyle != fontsAndStyle) {
        heights.width = width;
        heights.keyNames = keyNames;
        heights.fontsAndStyle = std::move(fontsAndStyle);
        heights.byLook.clear();
    }
    return heights;
}

}  // namespace

struct ShortcutsPane::DeskRow {
    DeskAction action;
    HotKeyTrailing* trailing;
};

// One scene: its name over its desk's name, the key cap and the recorder, and the card's inset
// divider under it (none under the last). Which scene it shows is given when it is filled.
class ShortcutsPane::SceneRow final : public QWidget {
  public:
    explicit SceneRow(HotKeyRecorderView::Context context) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        hotKey = new HotKeyTrailing(context, 8);
        row = new SettingsRow(QString(), QString(), hotKey);
        // A name of any length (only the rename field cuts it) takes the row's free room and
        // ends in "…" where it runs short, before the key.
        row->titleLabel()->setSingleLine(true);
        outer->addWidget(row);
        divider = cardInset(new Divider);
        outer->addWidget(divider);
    }

    Uuid id;
    SettingsRow* row;
    HotKeyTrailing* hotKey;
    QWidget* divider;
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

    // Made after the desk actions' rows: Tab reaches the scenes' rows after them.
    scenesSection_ = new QWidget;
    auto* section = new QVBoxLayout(scenesSection_);
    section->setContentsMargins(0, 6, 0, 0);
    section->setSpacing(14);
    section->addWidget(new GroupHeading(QStringLiteral("Scenes")));
    list_ = new RowsInView(RowsInView::Hooks{
        .make = [this]() -> QWidget* { return makeRow(); },
        .fill = [this](QWidget* row, std::size_t index,
                       const Uuid& id) { fill(*static_cast<SceneRow*>(row), index, id); },
        // A recorder that listens stays with its scene.
        .holds = [](QWidget* row) { return static_cast<SceneRow*>(row)->hotKey->recorder()->isRecording(); },
    });
    list_->setObjectName(QStringLiteral("sceneShortcutRows"));
    list_->installEventFilter(this);
    section->addWidget(settingsCard({list_}));
    stack_->add(scenesSection_);
    sample_ = std::make_unique<SceneRow>(recorderContext(context_.editor));
    sample_->row->titleLabel()->setFullText(QStringLiteral("Scene"));  // a name is one line high
    list_->setRowWidth(sample_->minimumSizeHint().width());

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

std::optional<ShortcutsPane::SceneRowParts> ShortcutsPane::sceneRow(const Uuid& id) const {
    auto* r = static_cast<SceneRow*>(list_->rowOf(id));
    if (!r) return std::nullopt;
    return SceneRowParts{r->row->titleLabel(), r->row->subtitleLabel(), r->hotKey, r->divider};
}

QWidget* ShortcutsPane::scenesSection() const {
    return scenesSection_->isHidden() ? nullptr : scenesSection_;
}

ShortcutsPane::SceneRow* ShortcutsPane::makeRow() {
    auto* r = new SceneRow(recorderContext(context_.editor));
    // The recorder acts on the scene the row shows when it is used.
    r->hotKey->recorder()->onChange = [this, r](std::optional<HotKeyCombo> combo) {
        context_.editor.setSceneHotKey(r->id, combo);
    };
    return r;
}

void ShortcutsPane::fill(SceneRow& r, std::size_t index, const Uuid& id) {
    r.id = id;
    Editor& editor = context_.editor;
    const auto& scenes = editor.scenes();
    // The list's entries are the scenes of the last redraw; one gone since shows nothing until
    // the next, not what its row showed for another scene.
    const SceneRecord* found =
        index < scenes.size() && scenes[index].id == id ? &scenes[index] : findScene(scenes, id);
    if (!found) {
        r.row->titleLabel()->setFullText(QString());
        r.row->subtitleLabel()->setText(QString());
        r.hotKey->apply(HotKeyStatus{});
        return;
    }
    r.row->titleLabel()->setFullText(QString::fromStdString(found->name));
    r.row->subtitleLabel()->setText(QString::fromStdString(editor.deskName(found->configID)));
    r.hotKey->apply(editor.hotKeyStatus(*found));
    r.divider->setVisible(index + 1 < list_->count());
}

int ShortcutsPane::heightOf(std::unordered_map<std::string, int>& measured, int width,
                            const QString& deskName, const HotKeyStatus& status) {
    const auto [at, added] = measured.try_emplace(heightKey(deskName, status), 0);
    if (added) {
        sample_->row->subtitleLabel()->setText(deskName);
        sample_->hotKey->apply(status);
        // Never shown, the sample has no layout pass that tells its layouts and the parts that
        // hold them that what they hold changed (the texts tell their own).
        for (QLayout* layout : sample_->findChildren<QLayout*>()) {
            layout->invalidate();
            if (QWidget* holder = layout->parentWidget()) holder->updateGeometry();
        }
        at->second = sample_->heightForWidth(width);
    }
    return at->second;
}

void ShortcutsPane::redraw() {
    Editor& editor = context_.editor;
    for (const auto& row : deskRows_) row->trailing->apply(editor.hotKeyStatus(row->action));
    // Read when drawn: the pane is not told when the desk is stashed or brought back.
    stashStatus_->setText(QString::fromStdString(editor.stashStatus()));

    // The rows are as wide as the card. Until it is laid out (when they are measured again),
    // they count as wide as a pane can be and as tall as a row of their desk without a key.
    const bool placed = list_->testAttribute(Qt::WA_Resized);
    const int width = placed ? list_->width() : SettingsView::paneMaxWidth;
    heightsWidth_ = placed ? width : 0;
    std::unordered_map<std::string, int> estimated;
    const KeyNameStyle keyNames = sample_->hotKey->recorder()->keyNameStyle();
    auto& measured = placed ? measuredHeights(width, keyNames).byLook : estimated;
    // One pass over the scenes: their ids and their rows' heights (the last without a divider).
    const auto& scenes = editor.scenes();
    std::vector<Uuid> ids;
    std::vector<int> heights;
    ids.reserve(scenes.size());
    heights.reserve(scenes.size());
    std::unordered_map<std::string, QString> deskNames;
    for (const SceneRecord& scene : scenes) {
        auto [desk, added] = deskNames.try_emplace(scene.configID);
        if (added) desk->second = QString::fromStdString(editor.deskName(scene.configID));
        ids.push_back(scene.id);
        heights.push_back(heightOf(measured, width, desk->second,
                                   placed && scene.hotKey ? editor.hotKeyStatus(scene) : HotKeyStatus{}));
    }
    if (!heights.empty()) heights.back() -= sample_->divider->sizeHint().height();
    list_->setEntries(std::move(ids), std::move(heights));
    // After the list has its height: showing the section lays it out.
    scenesSection_->setHidden(scenes.empty());
}

bool ShortcutsPane::event(QEvent* event) {
    // Another font or style: every height is measured again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        measuredHeights(heightsWidth_, sample_->hotKey->recorder()->keyNameStyle()).byLook.clear();
        list_->setRowWidth(sample_->minimumSizeHint().width());
        redraw();
    }
    return QWidget::event(event);
}

bool ShortcutsPane::eventFilter(QObject* watched, QEvent* event) {
    // Laid out for the first time, or at another width where a desk's name may wrap.
    if (watched == list_ && event->type() == QEvent::Resize && list_->width() != heightsWidth_) redraw();
    return QWidget::eventFilter(watched, event);
}

}  // namespace ordalux
