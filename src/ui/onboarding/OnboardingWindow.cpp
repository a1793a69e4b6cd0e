#include "ui/onboarding/OnboardingWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "ui/kit/ScreenFit.h"

namespace ordalux {

OnboardingWindow::OnboardingWindow(OnboardingView::Inputs inputs, std::function<void()> willClose)
    : QWidget(nullptr,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      view_(new OnboardingView(std::move(inputs))),
      willClose_(std::move(willClose)) {
    setWindowTitle(QStringLiteral("Welcome to Ordalux"));
    // Closed, it goes; the next showing builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // As large as the view, never resized by the user; on a screen too short or narrow for it,
    // as large as the work area allows, and the view scrolls.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* scroll = new FittingScroll(view_);
    layout->addWidget(scroll);
    fit_ = new ScreenFit(*this, *scroll);
}

void OnboardingWindow::place() { fit_->centre(); }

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
    window->place();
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
