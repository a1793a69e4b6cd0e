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

    // The two usage lines as they read now.
    static QString usageSentence(std::int64_t windowsPutBack, std::int64_t restores);
    static QString usageLine(std::int64_t sceneSwitches, std::int64_t stashUses, std::int64_t desks);

  private:
    void redrawUsage();

    SettingsPaneContext& context_;
    StyledLabel* sentence_;
    StyledLabel* totals_;
    Signal<>::ScopedConnection modelConnection_;
};

QWidget* makeAboutPane(SettingsPaneContext& context);

}  // namespace ordalux
