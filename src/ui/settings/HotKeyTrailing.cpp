#include "ui/settings/HotKeyTrailing.h"

#include <QHBoxLayout>

#include "app/editing/Editor.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

HotKeyRecorderView::Context recorderContext(Editor& editor) {
    HotKeyListening* listening = editor.hotKeyListening();
    return {listening, listening ? &editor.loop() : nullptr, editor.keyNameStyle()};
}

HotKeyTrailing::HotKeyTrailing(HotKeyRecorderView::Context context, int spacing, Qt::AlignmentFlag side,
                               QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    recorder_ = new HotKeyRecorderView(std::nullopt, true, context, this);
    // The key cap goes on the button's line, so a caption wider than the button moves neither.
    badge_ = new KeycapBadge(QString());
    recorder_->setLead(badge_, spacing);
    recorder_->setSide(side);
    row->addWidget(recorder_);
    badge_->hide();
}

void HotKeyTrailing::apply(const HotKeyStatus& status) {
    if (status.shown)
        badge_->setText(QString::fromStdString(hotKeyLabel(*status.shown, recorder_->keyNameStyle())));
    badge_->setVisible(status.shown.has_value());
    recorder_->setCombo(status.shown);
    recorder_->setCollision(
        status.collision ? std::optional<QString>(QString::fromStdString(*status.collision)) : std::nullopt);
    recorder_->setTakenElsewhere(status.takenElsewhere);
}

void HotKeyTrailing::keepOneHeight() { recorder_->keepListeningHeight(); }

QString HotKeyTrailing::badgeText() const { return badge_->isHidden() ? QString() : badge_->text(); }

}  // namespace ordalux
