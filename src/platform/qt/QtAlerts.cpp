#include "platform/qt/QtAlerts.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace ordalux {

AlertResponse QtAlerts::runModal(const AlertSpec& alert) {
    QMessageBox box(
        alert.style == AlertSpec::Style::warning ? QMessageBox::Warning : QMessageBox::Information,
        QStringLiteral("Ordalux"), QString::fromStdString(alert.message));
    box.setInformativeText(QString::fromStdString(alert.informativeText));
    std::vector<QPushButton*> buttons;
    const std::vector<std::string> titles =
        alert.buttons.empty() ? std::vector<std::string>{"OK"} : alert.buttons;
    for (std::size_t i = 0; i < titles.size(); ++i)
        buttons.push_back(box.addButton(QString::fromStdString(titles[i]),
                                        i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    box.setDefaultButton(buttons.front());
    QCheckBox* suppress = nullptr;
    if (alert.suppressionTitle) {
        suppress = new QCheckBox(QString::fromStdString(*alert.suppressionTitle));
        box.setCheckBox(suppress);
    }
    box.exec();
    AlertResponse response;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) response.button = i;
    response.suppressionChecked = suppress != nullptr && suppress->isChecked();
    return response;
}

}  // namespace ordalux
