#include "ui/settings/DisplaysPane.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/editing/DisplayIdentifier.h"
#include "app/editing/DisplaysText.h"
#include "app/editing/Editor.h"
#include "app/prefs/Prefs.h"
#include "ui/kit/PaneParts.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

DisplaysPane::DisplaysPane(SettingsPaneContext& context)
    : context_(context),
      identify_(new LinkButton(QStringLiteral("Identify"))),
      displaysSlot_(new QWidget),
      picker_(new QComboBox) {
    identify_->setObjectName(QStringLiteral("identifyDisplays"));
    add(new PaneTitle(QStringLiteral("Displays"), identify_));
    connect(identify_, &LinkButton::clicked, this, [this] {
        if (context_.displayIdentifier) context_.displayIdentifier->flash(context_.editor.liveDisplays());
    });

    auto* heading = new GroupHeading(QStringLiteral("Connected now"));
    heading->setObjectName(QStringLiteral("groupHeading"));
    add(heading);
    auto* slotLayout = new QVBoxLayout(displaysSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    add(displaysSlot_);

    addHeading(QStringLiteral("Timing"));
    picker_->setObjectName(QStringLiteral("settlePicker"));
    picker_->setFont(textFont(TextStyle::body));
    picker_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (const auto& option : settleDelayOptions())
        picker_->addItem(QString::fromStdString(option.label), option.seconds);
    showStoredDelay();
    connect(picker_, &QComboBox::activated, this,
            [this](int index) { setSettleSeconds(picker_->itemData(index).toDouble()); });
    addCard({new SettingsRow(QStringLiteral("Wait after a display connects"),
                             QStringLiteral("Lets the computer finish rearranging before any window moves."),
                             picker_)});

    redrawDisplays();
    modelConnection_ = context_.editor.refreshed.connect([this] {
        redrawDisplays();
        showStoredDelay();
    });
}

void DisplaysPane::setSettleSeconds(double seconds) {
    context_.editor.setSettleDelay(seconds);
    showStoredDelay();
}

void DisplaysPane::showStoredDelay() {
    const auto index = settleDelayOptionIndex(context_.editor.settleDelay());
    QSignalBlocker quiet(picker_);
    picker_->setCurrentIndex(index ? static_cast<int>(*index) : -1);
}

void DisplaysPane::redrawDisplays() {
    if (displaysCard_) {
        displaysCard_->hide();
        displaysCard_->deleteLater();
    }
    std::vector<QWidget*> rows;
    {
        for (const auto& display : context_.editor.liveDisplays()) {
            const DisplayRowText text = displayRowText(display);
            auto* row = new SettingsRow(
                QString::fromStdString(text.title),
                text.subtitle ? std::optional(QString::fromStdString(*text.subtitle)) : std::nullopt,
                nullptr);
            row->setObjectName(QStringLiteral("displayRow"));
            rows.push_back(row);
        }
    }
    displaysCard_ = settingsCard(rows);
    displaysCard_->setObjectName(QStringLiteral("displaysCard"));
    displaysSlot_->layout()->addWidget(displaysCard_);
}

QWidget* makeDisplaysPane(SettingsPaneContext& context) { return new DisplaysPane(context); }

}  // namespace ordalux
