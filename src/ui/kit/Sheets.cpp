#include "ui/kit/Sheets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/kit/ScreenFit.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

Sheet::Sheet(QWidget* window)
    : QDialog(window), column_(new QVBoxLayout(this)), content_(new QVBoxLayout), buttons_(new QHBoxLayout) {
    setWindowModality(Qt::WindowModal);
    setModal(true);
    // The margins are the content's and the button row's own: what scrolls keeps its margin, where
    // a control's focus ring shows.
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    auto* body = new ScrollContent;
    body->setLayout(content_);
    scroll_ = new FittingScroll(body);
    scroll_->setRoom([this] { return contentRoom(); });
    // The content takes the sheet's width, as a sheet's rows always have: it scrolls only up and down.
    scroll_->setScrollsSideways(false);
    body->setSizePolicy(QSizePolicy::Ignored, body->sizePolicy().verticalPolicy());
    column_->addWidget(scroll_);
    buttons_->setSpacing(8);
    buttons_->addStretch(1);
    column_->addLayout(buttons_);
    // The content's rows 8 apart, and 16 between the content and the button row.
    content_->setSpacing(8);
    content_->setContentsMargins(20, 20, 20, 16);
    buttons_->setContentsMargins(20, 0, 20, 16);
    connect(this, &QDialog::finished, this, &Sheet::finishedWith);
}

void Sheet::setColumn(int spacing, const QMargins& margins) {
    content_->setSpacing(spacing);
    content_->setContentsMargins(margins.left(), margins.top(), margins.right(), spacing);
    buttons_->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
}

QSize Sheet::contentRoom() const {
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = screenfit::screenOf(isVisible() || !over ? *this : *over);
    if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QRect room = screenfit::room(*this, *screen);
    return {room.width(), room.height() - buttons_->sizeHint().height()};
}

void Sheet::setSheetWidth(int width) {
    width_ = width;
    fitWidth();
}

void Sheet::fitWidth() {
    if (width_ <= 0) return;
    setFixedWidth(width_ + (scroll_->scrollsUpAndDownAt(width_) ? scroll_->barWidth() : 0));
}

QPushButton* Sheet::addButton(const QString& title, ButtonRole role) {
    auto* button = new QPushButton(title);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setProperty("sheetRole", static_cast<int>(role));
    if (role == ButtonRole::destructive) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, foregroundColor(Foreground::destructive, this));
        button->setPalette(palette);
    }
    buttons_->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, role] {
        if (role == ButtonRole::cancel)
            reject();
        else
            accept();
    });
    return button;
}

void Sheet::setDefaultButton(QPushButton* button) {
    if (default_) default_->setDefault(false);
    default_ = button;
    if (default_) default_->setDefault(true);
}

void Sheet::present() {
    fitWidth();
    open();
}

void Sheet::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            reject();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (event->modifiers() & ~Qt::KeypadModifier) break;
            if (default_ && default_->isEnabled() && default_->isVisible()) default_->click();
            return;
        default:
            break;
    }
    QDialog::keyPressEvent(event);
}

void Sheet::returnFocusTo(QWidget* opener, QWidget* part, std::function<QWidget*()> standIn) {
    if (!part) return;
    // The window gives the keyboard back to its focus widget when the sheet goes: where it was.
    QWidget* was = part->window()->focusWidget();
    QWidget* control = was && part->isAncestorOf(was) ? was : opener;
    focusReturn_ = std::make_shared<const FocusReturn>(FocusReturn{control, part, std::move(standIn),
                                                                   focusring::KeptFocus::of(control, part),
                                                                   RowsInView::placeOf(control)});
}

namespace {

// A sheet up over the window now, other than the one that closed (hidden already).
Sheet* shownSheetOver(const QWidget* window) {
    if (!window) return nullptr;
    for (Sheet* sheet : window->findChildren<Sheet*>())
        if (sheet->isVisible()) return sheet;
    return nullptr;
}

}  // namespace

void Sheet::FocusReturn::giveBack() const {
    if (!part) return;
    // The row may stand for another entry by now.
    if (entry && entry->list && part->isAncestorOf(entry->list))
        if (QWidget* standing = entry->list->controlAt(*entry)) return focusring::give(standing);
    if (control && part->isAncestorOf(control) && focusring::isTabStop(control))
        return focusring::give(control);
    // The control went with the part's old content.
    if (standIn)
        if (QWidget* other = standIn(); other && part->isAncestorOf(other)) return focusring::give(other);
    focusring::give(place.controlIn(part));
}

void Sheet::finishedWith(int result) {
    auto handler = result == QDialog::Accepted ? std::move(onAccepted) : std::move(onCancelled);
    onAccepted = nullptr;
    onCancelled = nullptr;
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Some window managers give the focus to another program's window when a dialog goes
    // (Openbox passes over windows kept out of the taskbar): the window the sheet was over
    // takes it back.
    if (owner && owner->isVisible()) owner->activateWindow();
    // After the dialog's own event has returned: the handler may present the next sheet, and
    // the sheet goes once nothing of it runs any more. The window is activated asynchronously:
    // it gives the keyboard to the control the sheet returns it to, placed once the handler has
    // rebuilt what it rebuilds, also on a later pass.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [handler = std::move(handler), back = std::move(focusReturn_), window = QPointer<QWidget>(owner)] {
            if (handler) handler();
            if (!back) return;
            if (Sheet* next = shownSheetOver(window)) {
                if (!next->focusReturn_) next->focusReturn_ = back;
                return;
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [back] { back->giveBack(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    deleteLater();
}

Sheet* confirmDestructive(QWidget* window, const QString& title, const QString& message,
                          const QString& action, std::function<void()> onConfirm,
                          std::function<void()> onCancel) {
    auto* sheet = new Sheet(window);
    sheet->setWindowTitle(title);
    auto* heading = new StyledLabel(title, textFont(TextStyle::headline, QFont::DemiBold));
    heading->setObjectName(QStringLiteral("sheetTitle"));
    sheet->contentLayout()->addWidget(heading);
    if (!message.isEmpty()) {
        auto* body = new StyledLabel(message, textFont(TextStyle::body), Foreground::secondary);
        body->setObjectName(QStringLiteral("sheetMessage"));
        body->setWrapping(true);
        sheet->contentLayout()->addWidget(body);
    }
    sheet->addButton(QStringLiteral("Cancel"), Sheet::ButtonRole::cancel);
    // No default: Return never deletes anything.
    auto* destructive = sheet->addButton(action, Sheet::ButtonRole::destructive);
    destructive->setObjectName(QStringLiteral("destructiveButton"));
    sheet->onAccepted = std::move(onConfirm);
    sheet->onCancelled = std::move(onCancel);
    sheet->present();
    return sheet;
}

}  // namespace ordalux
