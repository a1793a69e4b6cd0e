#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "app/hotkeys/HotKeyStatus.h"
#include "ui/settings/HotKeyRecorderView.h"

namespace ordalux {

class Editor;
class KeycapBadge;

// The recorders' context of the editor: the program's hot keys and the loop's clock.
HotKeyRecorderView::Context recorderContext(Editor& editor);

// The hot-key part of a row: the working combination on a key cap (when there is one) beside a
// compact recorder's button, the recorder's caption under them. At a row's end (Shortcuts) both
// keep to the trailing side, at a row's start (Scenes) to the leading one. Updated in place, so a
// recorder survives its own setter's redraw.
class HotKeyTrailing final : public QWidget {
    Q_OBJECT
  public:
    HotKeyTrailing(HotKeyRecorderView::Context context, int spacing,
                   Qt::AlignmentFlag side = Qt::AlignTrailing, QWidget* parent = nullptr);

    void apply(const HotKeyStatus& status);
    // Keeps one height with a key cap or without, listening or not; only the recorder's caption
    // adds to it.
    void keepOneHeight();
    HotKeyRecorderView* recorder() const { return recorder_; }
    // The key cap's text; empty when none is shown.
    QString badgeText() const;

  private:
    KeycapBadge* badge_;
    HotKeyRecorderView* recorder_;
};

}  // namespace ordalux
