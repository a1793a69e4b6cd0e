#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/hotkeys/HotKeyRecording.h"
#include "core/model/HotKeyCombo.h"
#include "core/model/KeyNames.h"

class QKeyEvent;

namespace ordalux {

class MainLoop;
class StyledLabel;

// The control that records one global hot key: a click starts listening, the next key press
// in any of the program's windows ends it (Escape cancels, Delete clears, a key with at least
// one modifier is taken); any mouse press ends it too. While it listens the program's own
// keys are let go, so pressing one of them records it instead of running it. It writes only
// through `onChange`; the owner stores, re-registers and hands in the texts to show.
class HotKeyRecorderView final : public QWidget {
    Q_OBJECT
  public:
    struct Context {
        HotKeyListening* hotKeys = nullptr;  // lets the keys go and reads native keys; may be none
        MainLoop* loop = nullptr;            // the clock of the restart guard; none: the steady clock
        KeyNameStyle keyNames = KeyNameStyle::symbols;  // how combinations are named
    };

    HotKeyRecorderView(std::optional<HotKeyCombo> combo, bool compact, Context context,
                       QWidget* parent = nullptr);
    ~HotKeyRecorderView() override;

    // The combination shown and edited; set by the owner when it redraws.
    void setCombo(std::optional<HotKeyCombo> combo);
    std::optional<HotKeyCombo> combo() const { return combo_; }
    // The name of what already uses the combination: "Already used by <name>".
    void setCollision(std::optional<QString> name);
    // A combination the system refused because another program holds it.
    void setTakenElsewhere(std::optional<HotKeyCombo> combo);
    // The binding's setter: the new combination, or none after Delete.
    std::function<void(std::optional<HotKeyCombo>)> onChange;

    // What stands before the button on its line (the key cap of the combination): the button
    // stays beside it, whatever the caption under them takes.
    void setLead(QWidget* lead, int spacing);
    // The side the button's line and the caption under it keep to: the trailing one for a
    // recorder at a row's end (the default), the leading one for one at a row's start.
    void setSide(Qt::AlignmentFlag side);

    // The compact button keeps the height it has while listening also when it is not, and its
    // line the lead's height also without the lead, so that starting to listen, or a key cap
    // coming or going, moves nothing around it.
    void keepListeningHeight();

    bool isRecording() const { return state_.isRecording(); }
    QAbstractButton* button() const { return button_; }
    // The caption under the button, empty when none is shown.
    QString captionText() const;
    // How the combinations it shows are named.
    KeyNameStyle keyNameStyle() const { return context_.keyNames; }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    class Filter;
    friend class Filter;

    void clicked();
    void start();
    void stop();
    // One key press while listening; always consumed.
    void keyPressed(const QKeyEvent& event);
    Duration now() const;
    void refreshButton();
    void refreshCaption();

    QAbstractButton* button_;
    QWidget* line_;  // the lead and the button
    QWidget* lead_ = nullptr;
    StyledLabel* caption_;
    std::optional<HotKeyCombo> combo_;
    std::optional<QString> collision_;
    std::optional<HotKeyCombo> takenElsewhere_;
    bool compact_;
    Context context_;
    HotKeyRecording state_;
    std::unique_ptr<Filter> filter_;
};

}  // namespace ordalux
