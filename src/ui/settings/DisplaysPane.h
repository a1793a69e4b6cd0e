#pragma once

#include "core/base/Signal.h"
#include "ui/kit/SettingsForm.h"

class QComboBox;
class QWidget;

namespace ordalux {

struct SettingsPaneContext;
class LinkButton;

// The "Displays" section: the displays connected now (read from the display watcher when the
// pane is drawn), "Identify", and the wait after a display change, which is written to the
// preference and to the display watcher, so the next display change already waits that long.
class DisplaysPane final : public SettingsPaneStack {
    Q_OBJECT
  public:
    explicit DisplaysPane(SettingsPaneContext& context);

    QComboBox* settlePicker() const { return picker_; }
    LinkButton* identifyButton() const { return identify_; }
    // Chooses a settle delay as the picker does.
    void setSettleSeconds(double seconds);

  private:
    void redrawDisplays();
    void showStoredDelay();

    SettingsPaneContext& context_;
    LinkButton* identify_;
    QWidget* displaysSlot_;
    QWidget* displaysCard_ = nullptr;
    QComboBox* picker_;
    Signal<>::ScopedConnection modelConnection_;
};

QWidget* makeDisplaysPane(SettingsPaneContext& context);

}  // namespace ordalux
