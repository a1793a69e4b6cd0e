#include "ui/settings/DisplaysPane.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/editing/DisplayIdentifier.h"
#include "app/editing/Editor.h"
#include "app/prefs/Prefs.h"
#include "ui/kit/PaneParts.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

const std::vector<std::pair<double, QString>>& DisplaysPane::settleOptions() {
    static const std::vector<std::pair<double, QString>> options{{0.5, QStringLiteral("0.5 seconds")},
                                                                 {1.0, QStringLiteral("1 second")},
                                                                 {1.5, QStringLiteral("1.5 seconds")},
                                                                 {2.0, QStringLiteral("2 seconds")}};
    return options;
}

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
    for (const auto& [seconds, label] : settleOptions()) picker_->addItem(label, seconds);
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
    const double stored = context_.editor.settleDelay();
    int index = -1;
    for (int i = 0; i < picker_->count(); ++i)
        if (picker_->itemData(i).toDouble() == stored) index = i;
    QSignalBlocker quiet(picker_);
    picker_->setCurrentIndex(index);
}

void DisplaysPane::redrawDisplays() {
    if (displaysCard_) {
        displaysCard_->hide();
        displaysCard_->deleteLater();
    }
    std::vector<QWidget*> rows;
    {
        for (const auto& display : context_.editor.liveDisplays()) {
            auto* row = new SettingsRow(
                QString::fromStdString(display.name),
                display.isBuiltin ? std::optional(QStringLiteral("Built-in")) : std::nullopt, nullptr);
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
