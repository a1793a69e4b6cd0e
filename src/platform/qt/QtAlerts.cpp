#include "platform/qt/QtAlerts.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace ordalux {

namespace {

// The shown window an alert goes over; null when it has none (or it was closed meanwhile).
QWidget* shownWindow(ProgramWindow window) {
    if (window == ProgramWindow::none) return nullptr;
    QWidget* found = QWidget::find(static_cast<WId>(window));
    return found && found->window()->isVisible() ? found->window() : nullptr;
}

}  // namespace

AlertResponse QtAlerts::runModal(const AlertSpec& alert) {
    // With a parent the box is transient for that window: the window manager keeps it with that
    // window and centres it there. Without one it stands for the whole program, whose windows
    // all come up with it.
    QPointer<QWidget> owner = shownWindow(alert.window);
    QMessageBox box(
        alert.style == AlertSpec::Style::warning ? QMessageBox::Warning : QMessageBox::Information,
        QStringLiteral("Ordalux"), QString::fromStdString(alert.message), QMessageBox::NoButton, owner);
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
    // Some window managers hand the focus to another program's window when a dialog goes
    // (Openbox passes over windows kept out of the task bar): the window the alert was over
    // takes it back.
    if (owner && owner->isVisible()) owner->activateWindow();
    return response;
}

}  // namespace ordalux
