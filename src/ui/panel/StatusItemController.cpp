#include "ui/panel/StatusItemController.h"

#include "core/base/AppLog.h"
#include "ui/panel/PanelController.h"
#include "ui/panel/StatusGlyph.h"

namespace ordalux {

StatusItemController::StatusItemController(StatusBar& bar, PanelController& panel, MainLoop& loop,
                                           KeyNameStyle names)
    : item_(bar.makeSquareItem()),
      panel_(panel),
      loop_(loop),
      names_(names),
      alive_(std::make_shared<StatusItemController*>(this)) {
    if (auto button = item_->button()) {
        button->setImage(StatusGlyph::image());
        std::weak_ptr<StatusItemController*> weak = alive_;
        button->setAction([weak] {
            if (auto alive = weak.lock(); alive && *alive) (*alive)->clicked();
        });
    }
    observeMenuBarRebuilds(bar);
}

StatusItemController::~StatusItemController() {
    *alive_ = nullptr;
    reassertWork_.cancel();
}

std::string StatusItemController::reasonOf(StatusBarRebuild event) {
    switch (event) {
        case StatusBarRebuild::screenParameters:
            return "screen parameters";
        case StatusBarRebuild::wake:
            return "wake";
        case StatusBarRebuild::sessionActive:
            return "session active";
    }
    return "";
}

void StatusItemController::clicked() {
    if (auto button = item_->button()) panel_.toggle(button);
}

void StatusItemController::observeMenuBarRebuilds(StatusBar& bar) {
    std::weak_ptr<StatusItemController*> weak = alive_;
    bar.addRebuildObserver([weak](StatusBarRebuild event) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->scheduleReassert(reasonOf(event));
    });
}

void StatusItemController::scheduleReassert(const std::string& reason) {
    pendingReasons_.insert(reason);
    reassertWork_.cancel();
    std::weak_ptr<StatusItemController*> weak = alive_;
    reassertWork_ = loop_.after(settleSeconds, [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->reassert();
    });
}

void StatusItemController::reassert() {
    std::string reasons;
    for (const std::string& reason : pendingReasons_) reasons += (reasons.empty() ? "" : "+") + reason;
    pendingReasons_.clear();
    item_->setVisible(false);
    // Holds the item itself, so a hidden item always comes back.
    loop_.after(blinkSeconds, [item = item_] { item->setVisible(true); });
    AppLog::shared().log((names_ == KeyNameStyle::linuxNames ? "tray: re-asserted the tray icon ("
                                                             : "menu bar: re-asserted status item slot (") +
                         reasons + ")");
}

}  // namespace ordalux
