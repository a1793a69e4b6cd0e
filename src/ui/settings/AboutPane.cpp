#include "ui/settings/AboutPane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/editing/Editor.h"
#include "app/updates/UpdaterCenter.h"
#include "ui/kit/Brand.h"
#include "ui/kit/BuildInfo.h"
#include "ui/kit/PaneParts.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

namespace {

// "ordalux" with the accent full stop, in title-3 semibold.
QWidget* wordmark() {
    auto* mark = new QWidget;
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QFont font = textFont(TextStyle::title3, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    auto* name = new StyledLabel(QStringLiteral("ordalux"), font);
    name->setObjectName(QStringLiteral("wordmarkName"));
    row->addWidget(name);
    row->addWidget(new StyledLabel(QStringLiteral("."), textFont(TextStyle::title3, QFont::DemiBold),
                                   Foreground::accent));
    row->addStretch(1);
    return mark;
}

}  // namespace

AboutPane::AboutPane(SettingsPaneContext& context)
    : context_(context),
      sentence_(new StyledLabel(QString(), textFont(TextStyle::body))),
      totals_(new StyledLabel(QString(), brand::dataFont(), Foreground::secondary)) {
    add(new PaneTitle(QStringLiteral("About")));
    auto* heading = new GroupHeading(QStringLiteral("Ordalux"));
    heading->setObjectName(QStringLiteral("groupHeading"));
    add(heading);

    auto* product = new SettingsCard;
    product->setObjectName(QStringLiteral("productCard"));
    product->contentLayout()->setContentsMargins(14, 14, 14, 14);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(16);
    rowLayout->addWidget(new AppIconView(48), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(wordmark());
    texts->addWidget(
        wrappingLabel(QStringLiteral("Keeps every window where you left it, every time you plug in."),
                      TextStyle::callout, Foreground::secondary));
    rowLayout->addLayout(texts, 1);
    auto* check = pushButton(QString::fromUtf8("Check for Updates\u2026"));
    check->setObjectName(QStringLiteral("checkForUpdates"));
    auto updater = context_.environment.updater;
    // The update controller ignores a press while a check it started runs, and brings an
    // update session that is already open to the front. Its answer comes over this window.
    connect(check, &QPushButton::clicked, this, [this, updater] {
        if (auto* center = updater ? updater() : nullptr)
            center->startManualCheck(static_cast<ProgramWindow>(window()->winId()));
    });
    rowLayout->addWidget(check, 0, Qt::AlignVCenter);
    product->addWidget(row);
    add(product);

    addHeading(QStringLiteral("Usage"));
    auto* usage = new SettingsCard;
    usage->setObjectName(QStringLiteral("usageCard"));
    usage->contentLayout()->setContentsMargins(14, 14, 14, 14);
    usage->contentLayout()->setSpacing(6);
    sentence_->setObjectName(QStringLiteral("usageSentence"));
    sentence_->setWrapping(true);
    totals_->setObjectName(QStringLiteral("usageTotals"));
    usage->addWidget(sentence_);
    usage->addWidget(totals_);
    add(usage);

    auto* version = new StyledLabel(QString::fromStdString(Editor::versionLine(BuildInfo::version())),
                                    textFont(TextStyle::callout), Foreground::secondary);
    version->setObjectName(QStringLiteral("versionLine"));
    add(version);
    auto* privacy = new StyledLabel(QStringLiteral("Window data never leaves this computer."),
                                    textFont(TextStyle::caption), Foreground::tertiary);
    privacy->setObjectName(QStringLiteral("privacyNote"));
    add(privacy);

    redrawUsage();
    modelConnection_ = context_.editor.refreshed.connect([this] { redrawUsage(); });
}

void AboutPane::redrawUsage() {
    sentence_->setText(QString::fromStdString(context_.editor.usageSentence()));
    totals_->setText(QString::fromStdString(context_.editor.usageLine()));
}

QWidget* makeAboutPane(SettingsPaneContext& context) { return new AboutPane(context); }

}  // namespace ordalux
