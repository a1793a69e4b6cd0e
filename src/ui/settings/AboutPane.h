#pragma once

#include "core/base/Signal.h"
#include "ui/kit/SettingsForm.h"

class QPushButton;

namespace ordalux {

struct SettingsPaneContext;
class StyledLabel;

// The "About" section: the program's icon, wordmark and line, the update check on request,
// the usage totals (read from the usage store at every redraw, not watched), the version and
// the privacy note.
class AboutPane final : public SettingsPaneStack {
    Q_OBJECT
  public:
    explicit AboutPane(SettingsPaneContext& context);

  private:
    void redrawUsage();

    SettingsPaneContext& context_;
    StyledLabel* sentence_;
    StyledLabel* totals_;
    Signal<>::ScopedConnection modelConnection_;
};

QWidget* makeAboutPane(SettingsPaneContext& context);

}  // namespace ordalux
