#include "ui/kit/SettingsForm.h"

#include <QVBoxLayout>

#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

SettingsPaneStack::SettingsPaneStack(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(14);
    layout_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void SettingsPaneStack::add(QWidget* element) { layout_->addWidget(element); }

void SettingsPaneStack::addHeading(const QString& text) {
    auto* heading = new GroupHeading(text);
    heading->setObjectName(QStringLiteral("groupHeading"));
    add(pad(heading, QMargins(0, 6, 0, 0)));
}

SettingsCard* SettingsPaneStack::addCard(const std::vector<QWidget*>& rows) {
    auto* card = settingsCard(rows);
    add(card);
    return card;
}

SettingsCard* settingsCard(const std::vector<QWidget*>& rows) {
    auto* card = new SettingsCard;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        card->addWidget(rows[i]);
        if (i + 1 < rows.size()) card->addWidget(cardInset(new Divider));
    }
    return card;
}

SettingsRow* switchRow(const QString& title, std::optional<QString> subtitle, bool isOn,
                       std::function<void(bool)> onChange) {
    auto* toggle = new ToggleSwitch;
    toggle->setObjectName(QStringLiteral("rowSwitch"));
    toggle->setChecked(isOn);
    toggle->setAccessibleName(title);
    auto* row = new SettingsRow(title, std::move(subtitle), toggle);
    QObject::connect(toggle, &ToggleSwitch::toggled, row, [onChange = std::move(onChange)](bool on) {
        if (onChange) onChange(on);
    });
    return row;
}

ToggleSwitch* rowSwitch(QWidget* row) {
    return row ? row->findChild<ToggleSwitch*>(QStringLiteral("rowSwitch")) : nullptr;
}

}  // namespace ordalux
