#include "ui/onboarding/OnboardingWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace ordalux {

OnboardingWindow::OnboardingWindow(OnboardingView::Inputs inputs, std::function<void()> willClose)
    : QWidget(nullptr,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      view_(new OnboardingView(std::move(inputs), this)),
      willClose_(std::move(willClose)) {
    setWindowTitle(QStringLiteral("Welcome to Ordalux"));
    // Closed, it goes; the next showing builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(OnboardingView::viewWidth, OnboardingView::viewHeight);
    view_->move(0, 0);
}

void OnboardingWindow::closeEvent(QCloseEvent* event) {
    if (auto report = std::exchange(willClose_, nullptr)) report();
    view_->flow().detach();
    QWidget::closeEvent(event);
}

QtOnboardingWindowController::QtOnboardingWindowController(Services services)
    : services_(std::move(services)) {
    session_ = OnboardingSession::create(OnboardingSession::Services{
        .prefs = services_.prefs,
        .analytics = services_.analytics,
        .hasAccessibility = services_.hasAccessibility,
        .openWindow = [this](OnboardingSession::ViewInputs inputs) { open(std::move(inputs)); },
        .closeWindow = [this] { close(); },
    });
}

QtOnboardingWindowController::~QtOnboardingWindowController() {
    // The window goes with the program; its closing is no exit of the user's.
    if (window_) {
        window_->hide();
        delete window_.data();
    }
}

void QtOnboardingWindowController::showIfNeeded() {
    session_->controller = controller;
    session_->showIfNeeded();
}

void QtOnboardingWindowController::open(OnboardingSession::ViewInputs inputs) {
    // An earlier window is dropped without being closed.
    if (window_) window_->deleteLater();
    std::weak_ptr<OnboardingSession> session = session_;
    auto* window =
        new OnboardingWindow(OnboardingView::Inputs{.loop = services_.loop,
                                                    .runDemo = std::move(inputs.runDemo),
                                                    .onDone = std::move(inputs.onDone),
                                                    .hasAccessibility = services_.hasAccessibility,
                                                    .grantAccessibility = services_.grantAccessibility,
                                                    .reduceMotion = services_.reduceMotion,
                                                    .startWindowMove = {},
                                                    .stashKey = services_.stashKey,
                                                    .keyNames = services_.keyNames},
                             [session] {
                                 if (auto s = session.lock()) s->windowWillClose();
                             });
    window_ = window;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->view()->setFocus();
}

void QtOnboardingWindowController::close() {
    if (!window_) return;
    OnboardingWindow* window = window_;
    window_ = nullptr;
    // Closed from inside one of its own buttons: it goes once that click is over.
    window->close();
}

}  // namespace ordalux
