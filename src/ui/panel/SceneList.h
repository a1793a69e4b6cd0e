#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/base/Uuid.h"
#include "ui/kit/RowPool.h"

namespace ordalux {

class KeycapBadge;
class PanelRow;
class StyledLabel;

// The menu panel's scene rows, scrolling inside the height the panel gives them. Only the rows
// in view exist as widgets: they are made as they scroll in, and rows that scroll out are
// handed to the scenes that come into view. A row stays with its scene while the scene is in
// view, across refreshes and reorderings.
//
// Each row is the panel's row button (objectName "sceneRow", property "sceneId"): the symbol,
// the scene's name ("sceneName") and, when the scene has a hot key, its key cap ("sceneKeycap"),
// padded by 6 on both sides; 2 between rows.
class SceneList final : public QAbstractScrollArea {
    Q_OBJECT
  public:
    static constexpr int spacing = 2;
    static constexpr int sideInset = 6;

    struct Entry {
        Uuid id;
        QString name;
        QString hotKey;  // the key cap's text; empty: no key cap
    };

    explicit SceneList(QWidget* parent = nullptr);
    ~SceneList() override;

    // The rows to show, in order. Rows in view are updated at once.
    void setEntries(std::vector<Entry> entries);
    std::size_t count() const { return entries_.size(); }

    // The height of all rows with the spaces between them: what the list takes unscrolled.
    int contentHeight() const;

    // Runs with the scene's id when its row is clicked.
    std::function<void(const Uuid&)> onActivate;

    // The rows that exist now (those in view and a few spare ones); for tests and tools.
    std::size_t builtRowCount() const { return rows_.size(); }
    // Scrolls so that the row of the entry at `index` is in view.
    void scrollToEntry(std::size_t index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;

  private:
    struct Row {
        PanelRow* button = nullptr;
        StyledLabel* name = nullptr;
        KeycapBadge* keycap = nullptr;
        QWidget* widget() const;
    };

    Row makeRow(QWidget* parent);
    void measure();
    void updateGeometries();
    void layoutRows();
    int heightOf(const Entry& entry) const { return entry.hotKey.isEmpty() ? plainHeight_ : keycapHeight_; }

    std::vector<Entry> entries_;
    std::vector<int> tops_;  // each entry's top edge in the unscrolled list
    RowPool<Row> rows_;
    // Rows never shown whose size gives the heights of the rows with and without a key cap.
    Row plainSample_;
    Row keycapSample_;
    int plainHeight_ = 0;
    int keycapHeight_ = 0;
};

}  // namespace ordalux
