#include "platform/qt/QtAlerts.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

#include <algorithm>

#include "platform/qt/QtX11.h"
#include "platform/qt/ScreenWorkAreas.h"

namespace ordalux {

namespace {

// The shown window an alert goes over; null when it has none (or it was closed meanwhile).
QWidget* shownWindow(ProgramWindow window) {
    if (window == ProgramWindow::none) return nullptr;
    QWidget* found = QWidget::find(static_cast<WId>(window));
    return found && found->window()->isVisible() ? found->window() : nullptr;
}

// A box placed over its owner by the program itself, where the window system has the owner now.
// Qt's own centring counts from the owner's native window, and the widget's frame follows the
// window manager's notices: both lag behind at times just after the owner was moved (a notice of
// an earlier place read after the move, until the notice of the move comes), so the box came up
// over the place the owner had left.
class OwnedMessageBox final : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        // The box's size is settled here, before it is placed.
        QMessageBox::showEvent(event);
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (event->spontaneous() || !owner) return;
        const QRect known = owner->frameGeometry(), own = owner->geometry();
        const QRect area = QtX11::areaNow(owner->windowHandle()).value_or(own);
        const QMargins framed =
            QtX11::frameExtents(owner->windowHandle())
                .value_or(QMargins(own.left() - known.left(), own.top() - known.top(),
                                   known.right() - own.right(), known.bottom() - own.bottom()));
        const QRect over = area.marginsAdded(framed);
        // The box is not framed yet: it gets the same decorations as its owner.
        const QSize frame = size().grownBy(framed);
        QPoint at(over.center().x() - frame.width() / 2, over.center().y() - frame.height() / 2);
        const QScreen* screen = QGuiApplication::screenAt(over.center());
        if (!screen) screen = owner->screen();
        if (screen) {
            const QRect room = ScreenWorkAreas::shared().room(*screen);
            at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - frame.width())));
            at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - frame.height())));
        }
        move(at);
    }
};

}  // namespace

AlertResponse QtAlerts::runModal(const AlertSpec& alert) {
    // With a parent the box is transient for that window: the window manager keeps it with that
    // window, and the box places itself over it. Without one it stands for the whole program,
    // whose windows all come up with it, in the middle of the screen.
    QPointer<QWidget> owner = shownWindow(alert.window);
    OwnedMessageBox box(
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
