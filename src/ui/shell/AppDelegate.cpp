#include "ui/shell/AppDelegate.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSessionManager>
#include <QTextEdit>

#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "app/prefs/Prefs.h"
#include "app/updates/UpdaterCenter.h"
#include "core/base/AppLog.h"
#include "core/store/SaveQueue.h"
#include "engine/windows/PermissionCenter.h"
#include "ui/onboarding/OnboardingWindow.h"

namespace ordalux {

namespace {

struct MenuRow {
    const char* title;  // nullptr: a separator
    const char* selector;
    QKeyCombination key;
};

// Command on the Mac is Control here.
constexpr auto command = Qt::ControlModifier;

QAction* addItem(QMenu* menu, const MenuRow& row) {
    if (row.title == nullptr) return menu->addSeparator();
    QAction* action = menu->addAction(QString::fromUtf8(row.title));
    action->setObjectName(QString::fromUtf8(row.selector));
    if (row.key.key() != Qt::Key_unknown) action->setShortcut(QKeySequence(row.key));
    // The shortcuts act in every window of the program, not only in the one holding the bar.
    action->setShortcutContext(Qt::ApplicationShortcut);
    return action;
}

// A window the user works in: not a menu, tool tip, panel or overlay, and not the icon that the
// system tray shows for the menu-bar item.
bool isUserWindow(const QWidget* window) {
    if (!window->isWindow() || window->inherits("QSystemTrayIconSys")) return false;
    if (window->windowFlags() & Qt::BypassWindowManagerHint) return false;
    return window->windowType() == Qt::Window || window->windowType() == Qt::Dialog;
}

// Where no menu bar is shown, the program menu's shortcuts (Hide, Quit) live on each of the
// program's windows: every window that appears is given those actions. The Edit shortcuts are
// left to the text fields, which handle them themselves.
class MenuShortcutHost final : public QObject {
  public:
    explicit MenuShortcutHost(QList<QAction*> actions) : actions_(std::move(actions)) {}

    void give(QWidget* window) {
        if (!isUserWindow(window)) return;
        for (QAction* action : actions_)
            if (!window->actions().contains(action)) window->addAction(action);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<QWidget*>(watched)) give(window);
        return false;
    }

  private:
    QList<QAction*> actions_;
};

// Edit commands go to the widget with the keyboard focus.
void routeEdit(const std::string& selector) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return;
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (selector == "undo:")
            line->undo();
        else if (selector == "redo:")
            line->redo();
        else if (selector == "cut:")
            line->cut();
        else if (selector == "copy:")
            line->copy();
        else if (selector == "paste:")
            line->paste();
        else if (selector == "delete:")
            line->del();
        else if (selector == "selectAll:")
            line->selectAll();
        return;
    }
    auto editText = [&](auto* edit) {
        if (selector == "undo:")
            edit->undo();
        else if (selector == "redo:")
            edit->redo();
        else if (selector == "cut:")
            edit->cut();
        else if (selector == "copy:")
            edit->copy();
        else if (selector == "paste:")
            edit->paste();
        else if (selector == "delete:") {
            QTextCursor cursor = edit->textCursor();
            cursor.removeSelectedText();
            edit->setTextCursor(cursor);
        } else if (selector == "selectAll:")
            edit->selectAll();
    };
    if (auto* text = qobject_cast<QTextEdit*>(focus)) return editText(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return editText(plain);
    // Other widgets answer the commands they have as slots (a spin box's selectAll).
    const std::string slot = selector.substr(0, selector.size() - 1);
    QMetaObject::invokeMethod(focus, slot.c_str());
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create(Services services) {
    return std::make_shared<AppDelegate>(Passkey{}, std::move(services));
}

AppDelegate::AppDelegate(Passkey, Services services) : services_(std::move(services)) {
    onboarding_ = std::move(services_.onboarding);
    if (!onboarding_) {
        PermissionCenter* permission = &services_.permission;
        onboarding_ = std::make_unique<QtOnboardingWindowController>(QtOnboardingWindowController::Services{
            .loop = services_.loop,
            .prefs = services_.prefs,
            .analytics = services_.analytics,
            .hasAccessibility = [permission] { return permission->hasAccessibility(); },
            .grantAccessibility = services_.grantAccessibility,
            .reduceMotion = services_.reduceMotion,
            .stashKey = hotKeyLabel(Prefs::defaultStashHotKey, services_.keyNames),
            .keyNames = services_.keyNames,
        });
    }
}

AppDelegate::~AppDelegate() {
    // The fields are declared in the application's order, with the panel model last: the views
    // and the controller, which use the model, go before it.
    statusItem_.reset();
    // The welcome window's demonstration holds the controller: it goes first.
    onboarding_.reset();
    controller_.reset();
    qtContext_.reset();
}

void AppDelegate::didFinishLaunching() {
    // 1. The main menu.
    installMainMenu();

    // 2. A launch that moves the program and relaunches it starts nothing else.
    if (services_.runInstallGuard && services_.runInstallGuard()) return;

    // 3. Usage analytics (the preferences exist already: the composition made them).
    if (services_.analytics) services_.analytics->start();

    // 4. The activation policy; on Linux there is no Dock, the policy is only recorded.
    services_.application.setActivationPolicy(services_.prefs.showDockIcon() ? ActivationPolicy::regular
                                                                             : ActivationPolicy::accessory);

    // 5. The update centre, which starts the updater.
    if (services_.makeUpdater) updater_ = services_.makeUpdater();

    // 6. The permission state, before the panel exists, so its first draw is right even if
    // the controller never starts.
    const bool trusted = services_.permission.hasAccessibility();
    panelModel_.setAccessibilityGranted(trusted);
    panelModel_.setHasPermission(trusted && services_.permission.axIsFunctional());

    // 7. The panel and the menu-bar item on it.
    if (services_.makeStatusItem) statusItem_ = services_.makeStatusItem(panelModel_);

    // 8. The controller.
    if (services_.makeController) controller_ = services_.makeController(panelModel_);

    // 9. Onboarding runs its demonstration through the controller, which it does not keep.
    onboarding_->controller = controller_;

    // 10. A panel action closes the panel first.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    panelModel_.onRequestClose = [weak] {
        auto self = weak.lock();
        if (self && self->statusItem_) self->statusItem_->closePanel();
    };

    // 11. First run: onboarding handles the permission. Later runs: the system's prompt when
    // the permission is missing.
    if (!services_.prefs.hasOnboarded()) {
        onboarding_->showIfNeeded();
        return;
    }
    if (!services_.permission.hasAccessibility()) services_.permission.promptAccessibility();
}

void AppDelegate::willTerminate() {
    if (terminated_) return;
    terminated_ = true;
    if (services_.analytics) services_.analytics->trackQuit();
    // Every save made so far is on disk before the program goes.
    SaveQueue::shared().drain();
}

void AppDelegate::requestQuit() {
    if (shouldTerminate()) services_.application.terminate();
}

void AppDelegate::attachToQtApplication() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return;
    if (!qtContext_) qtContext_ = std::make_unique<QObject>();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    QObject::connect(app, &QCoreApplication::aboutToQuit, qtContext_.get(), [weak] {
        if (auto self = weak.lock()) self->willTerminate();
    });
    // The desktop session ends (logout, shutdown): agree and quit like any other quit.
    QObject::connect(app, &QGuiApplication::commitDataRequest, qtContext_.get(), [weak](QSessionManager&) {
        if (auto self = weak.lock()) self->requestQuit();
    });
}

std::unique_ptr<QMenuBar> AppDelegate::makeMainMenu() {
    auto bar = std::make_unique<QMenuBar>();
    const Qt::Key none = Qt::Key_unknown;
    const MenuRow appRows[] = {
        {"Hide Ordalux", "hide:", command | Qt::Key_H},
        {"Hide Others", "hideOtherApplications:", Qt::AltModifier | command | Qt::Key_H},
        {"Show All", "unhideAllApplications:", QKeyCombination(none)},
        {nullptr, nullptr, QKeyCombination(none)},
        {"Quit Ordalux", "terminate:", command | Qt::Key_Q},
    };
    const MenuRow editRows[] = {
        {"Undo", "undo:", command | Qt::Key_Z},
        {"Redo", "redo:", Qt::ShiftModifier | command | Qt::Key_Z},
        {nullptr, nullptr, QKeyCombination(none)},
        {"Cut", "cut:", command | Qt::Key_X},
        {"Copy", "copy:", command | Qt::Key_C},
        {"Paste", "paste:", command | Qt::Key_V},
        {"Delete", "delete:", QKeyCombination(none)},
        {"Select All", "selectAll:", command | Qt::Key_A},
    };
    // The first menu carries the program's name where the platform shows a title.
    QMenu* app = bar->addMenu(QStringLiteral("Ordalux"));
    for (const auto& row : appRows) addItem(app, row);
    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    for (const auto& row : editRows) addItem(edit, row);
    return bar;
}

void AppDelegate::installMainMenu() {
    mainMenu_ = makeMainMenu();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    QList<QAction*> shortcuts;
    for (QMenu* menu : mainMenu_->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            if (!action->shortcut().isEmpty() && menu->title() == QStringLiteral("Ordalux"))
                shortcuts.push_back(action);
            const std::string selector = action->objectName().toStdString();
            QObject::connect(action, &QAction::triggered, action, [weak, selector] {
                if (auto self = weak.lock()) self->perform(selector);
            });
        }
    }
    if (QCoreApplication::instance()) {
        auto host = std::make_unique<MenuShortcutHost>(shortcuts);
        QCoreApplication::instance()->installEventFilter(host.get());
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) host->give(window);
        menuShortcuts_ = std::move(host);
    }
}

void AppDelegate::perform(const std::string& selector) {
    if (selector == "terminate:") return requestQuit();
    if (selector == "hide:") return hideOwnWindows(false);
    if (selector == "hideOtherApplications:") return hideOwnWindows(true);
    if (selector == "unhideAllApplications:") return showOwnWindows();
    routeEdit(selector);
}

// Linux has no hiding of whole applications: Hide hides the program's own windows, Hide
// Others those but the active one, and Show All brings back what either hid.
void AppDelegate::hideOwnWindows(bool keepActive) {
    QWidget* active = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The menu-bar item stays, as it does when a Mac application hides.
        if (!window->isVisible() || window == mainMenu_.get() || !isUserWindow(window)) continue;
        if (keepActive && window == active) continue;
        window->hide();
        hiddenWindows_.push_back([w = QPointer<QWidget>(window)] {
            if (w) w->show();
        });
    }
}

void AppDelegate::showOwnWindows() {
    auto hidden = std::move(hiddenWindows_);
    hiddenWindows_.clear();
    for (auto& show : hidden) show();
}

}  // namespace ordalux
