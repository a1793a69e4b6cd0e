#include "ui/layouts/AppChooserSheet.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <optional>

#include "platform/InstalledApplications.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"
#include "ui/layouts/AppIcons.h"

namespace ordalux {

namespace {

// The filter field hands the arrow keys to the list, so the choice moves while typing.
class ChooserFilter final : public QLineEdit {
  public:
    explicit ChooserFilter(QListWidget* list) : list_(list) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            QCoreApplication::sendEvent(list_, event);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    QListWidget* list_;
};

}  // namespace

Sheet* chooseApplication(QWidget* window, InstalledApplications& applications,
                         std::function<void(const AppChoice&)> onChosen) {
    auto* sheet = new Sheet(window);
    sheet->setObjectName(QStringLiteral("appChooser"));
    sheet->setWindowTitle(QStringLiteral("Replace"));
    sheet->setSheetWidth(380);
    sheet->contentLayout()->setSpacing(10);
    auto* message = new StyledLabel(QStringLiteral("Choose the app that should take this window's spot."),
                                    textFont(TextStyle::body));
    message->setWrapping(true);
    sheet->contentLayout()->addWidget(message);

    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("appChooserList"));
    list->setIconSize(QSize(20, 20));
    list->setUniformItemSizes(true);
    list->setMinimumHeight(280);
    auto* filter = new ChooserFilter(list);
    filter->setObjectName(QStringLiteral("appChooserFilter"));
    filter->setPlaceholderText(QStringLiteral("Search"));
    filter->setClearButtonEnabled(true);
    sheet->contentLayout()->addWidget(filter);
    sheet->contentLayout()->addWidget(list);
    QWidget::setTabOrder(filter, list);

    std::map<std::string, InstalledApplication> byID;
    for (auto& app : applications.applications()) byID.emplace(app.id, app);
    std::vector<InstalledApplication> installed;
    for (const auto& [id, app] : byID) installed.push_back(app);
    const auto choices =
        std::make_shared<std::vector<AppChoice>>(chooserChoices(installed, applications.ownID()));
    for (std::size_t i = 0; i < choices->size(); ++i) {
        const AppChoice& choice = (*choices)[i];
        auto* item = new QListWidgetItem(applicationIcon(byID.at(choice.bundleID)),
                                         QString::fromStdString(choice.name), list);
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
        item->setToolTip(QString::fromStdString(choice.bundleID));
    }

    sheet->addButton(QStringLiteral("Cancel"), Sheet::ButtonRole::cancel);
    QPushButton* replace = sheet->addButton(QStringLiteral("Replace"), Sheet::ButtonRole::confirm);
    replace->setObjectName(QStringLiteral("replaceButton"));
    sheet->setDefaultButton(replace);
    replace->setEnabled(false);
    // The pick is kept as it changes: the handler runs once the sheet and its list are closing.
    const auto picked = std::make_shared<std::optional<AppChoice>>();
    QObject::connect(
        list, &QListWidget::currentItemChanged, sheet, [replace, picked, choices](QListWidgetItem* current) {
            const bool shown = current && !current->isHidden();
            replace->setEnabled(shown);
            *picked = shown ? std::optional<AppChoice>((*choices)[current->data(Qt::UserRole).toULongLong()])
                            : std::nullopt;
        });
    // Typing narrows the list and keeps a visible application selected.
    QObject::connect(filter, &QLineEdit::textChanged, sheet, [list, choices, replace](const QString& text) {
        const std::string wanted = text.toStdString();
        QListWidgetItem* firstShown = nullptr;
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            item->setHidden(!chooserKeeps((*choices)[item->data(Qt::UserRole).toULongLong()], wanted));
            if (!item->isHidden() && !firstShown) firstShown = item;
        }
        if (!list->currentItem() || list->currentItem()->isHidden()) list->setCurrentItem(firstShown);
        replace->setEnabled(list->currentItem() && !list->currentItem()->isHidden());
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, replace, &QPushButton::click);
    sheet->onAccepted = [picked, onChosen = std::move(onChosen)] {
        if (*picked && onChosen) onChosen(**picked);
    };
    filter->setFocus();
    sheet->present();
    return sheet;
}

}  // namespace ordalux
