#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <QPointer>

#include <functional>
#include <vector>

#include "core/model/SceneRecord.h"
#include "core/presets/ScenePreset.h"
#include "ui/kit/FocusRing.h"

namespace ordalux {

struct LayoutsPaneContext;
class Sheet;

// A preset's miniature: one display outline (two side by side for a two-display preset) with a
// tile per slot, optional slots fainter.
class PresetThumbnail final : public QWidget {
    Q_OBJECT
  public:
    PresetThumbnail(ScenePreset preset, QSize size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void paintOutline(QPainter& p, const QRectF& outline, bool secondDisplays);
    ScenePreset preset_;
};

// One card of the gallery: the miniature over the symbol and the name; the blurb as tooltip.
class PresetCard final : public QAbstractButton, public focusring::Source {
    Q_OBJECT
  public:
    explicit PresetCard(const ScenePreset& preset, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::optional<focusring::Outline> focusOutline() const override {
        return focusring::Outline{QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9};
    }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The strip of presets over the Scenes pane. A card opens the preset's preview; its context
// menu applies it at once or stamps it for customising. A pick whose required roles found no
// installed application asks for them in the gap sheet first. The sheets belong to the window
// and finish their pick also when the strip was rebuilt meanwhile.
class PresetGalleryView final : public QWidget {
    Q_OBJECT
  public:
    using OnCustomize = std::function<void(const SceneRecord&)>;
    PresetGalleryView(LayoutsPaneContext& context, OnCustomize onCustomize, QWidget* parent = nullptr);

    const std::vector<PresetCard*>& cards() const { return cards_; }
    // A pick from a card's menu ("Apply now": customize false; "Customize first…": true).
    void pick(const ScenePreset& preset, bool customize, QWidget* card = nullptr);
    void preview(const ScenePreset& preset, QWidget* card = nullptr);
    // Where the keyboard goes after the sheets a card opens: into `part`, the pane the gallery
    // serves (it outlives the gallery, which a refresh makes anew), back to the card or, once
    // the card is gone, to the control `standIn` names then.
    void setSheetsReturnTo(QWidget* part, std::function<QWidget*()> standIn);

  private:
    LayoutsPaneContext& context_;
    OnCustomize onCustomize_;
    std::vector<PresetCard*> cards_;
    QPointer<QWidget> part_;
    std::function<QWidget*()> standIn_;
};

}  // namespace ordalux
