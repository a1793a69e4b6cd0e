#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/base/Uuid.h"

class QScrollArea;

namespace ordalux {

template <class Row>
class RowPool;

// A long list inside a page that scrolls (a card of a settings pane): as tall as all its rows,
// but only the rows the page shows exist as widgets, and one more on either side, so that Tab
// steps into the next row and scrolls it in. The owner makes a row and fills it for an entry;
// rows are handed from the entries that leave the view to those that come in, and a row stays
// with its entry while the entry is in view, while it holds the keyboard focus or while the
// owner says it holds an edit. Tab and Backtab go through the rows in the entries' order, as
// they would with every row made: Tab from before the list reaches its first entry, Backtab from
// after it its last, wherever the page is, and each is made and scrolled in as it comes.
//
// The keyboard stays with an entry, never with a row: a row handed on stands for another entry.
// When the entry whose row has the keyboard goes, the keyboard goes to the same control of the
// entry that followed it, else of the one before, else to the control after the list.
class RowsInView final : public QWidget {
    Q_OBJECT
  public:
    // Where the keyboard is on an entry: the list, the entry, which of its row's Tab stops, and
    // the entries in their order then, so that the place outlives the entry.
    struct Place {
        QPointer<RowsInView> list;
        Uuid id;
        std::size_t stop = 0;
        std::vector<Uuid> order;
    };

    struct Hooks {
        // A new row; the list becomes its parent.
        std::function<QWidget*()> make;
        // Shows the entry in the row: its index and id as the list has them.
        std::function<void(QWidget* row, std::size_t index, const Uuid& id)> fill;
        // Whether the row must stay with its entry while out of view; may be empty.
        std::function<bool(QWidget* row)> holds;
    };

    explicit RowsInView(Hooks hooks, QWidget* parent = nullptr);
    ~RowsInView() override;

    // The entries in order, each with its height. Rows are filled again.
    void setEntries(std::vector<Uuid> ids, std::vector<int> heights);
    // Fills the rows again: the entries are the same, what they show changed.
    void refill();
    std::size_t count() const { return ids_.size(); }
    // The width the rows need at least.
    void setRowWidth(int width);

    // The row showing the entry; null when it has none now.
    QWidget* rowOf(const Uuid& id) const;
    // The entry's place in the list.
    QRect entryRect(std::size_t index) const;
    // Scrolls the page around the list so that the entry shows, and makes its row.
    void scrollToEntry(std::size_t index);
    // The rows that exist now, spare ones included.
    std::size_t builtRowCount() const;

    // The place of a control of a list's row; none for one of no row, or of a spare row.
    static std::optional<Place> placeOf(const QWidget* control);
    // The control that stands for the place now, its row made (scrolled in when it had none; the
    // page stays where it is otherwise): the stop of the place's entry, else the same stop of the
    // entry that followed it then (the first still listed), else of the one before; with none of
    // them left, the control that Tab reaches after the list in its page (an add button), else
    // the one before the list. Null when there is none.
    QWidget* controlAt(const Place& place);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    struct Row {
        QWidget* row = nullptr;
        std::vector<QWidget*> stops;  // its Tab stops, in their order when it was made
        std::optional<Uuid> filledFor;
        unsigned filledAt = 0;
        QWidget* widget() const { return row; }
    };

    Row makeRow();
    void layoutRows();
    // The part of the list that its window shows, in the list's coordinates.
    QRect shownRect() const;
    QScrollArea* enclosingScrollArea() const;
    void watchAncestors();
    // The rows' Tab stops in the entries' order, right after the widget before the list, between
    // the list's own stops at either end.
    void orderTabStops();
    // The list's own stop at an end takes Tab while the entry there has no row, so that Tab from
    // before the list reaches its first entry, and Backtab from after it its last, as they would
    // with every row made.
    void stopAtTheEnds();
    // The keyboard came to the list's own stop at its start or end, for the reason given.
    void endReached(bool start, Qt::FocusReason reason);
    // The row's first stop that takes Tab now, or its last; null when none does.
    static QWidget* stopOf(const Row& row, bool first);
    // Gives the stop the keyboard and scrolls it into view.
    void give(QWidget* stop, Qt::FocusReason reason);
    // The keyboard on along the window's Tab order, out of the list (Qt's own walk); whether it
    // moved.
    bool leave(bool next);
    int contentHeight() const;
    // The page the list lies in, where a control standing in for the rows' is looked for.
    QWidget* page() const;
    // The first Tab stop of the page after the list (`next`), or the last before it.
    QWidget* stopBeside(bool next) const;

    Hooks hooks_;
    std::vector<Uuid> ids_;
    std::vector<int> heights_;
    std::vector<int> tops_;
    std::unordered_map<Uuid, std::size_t> indexOf_;
    std::unique_ptr<RowPool<Row>> rows_;
    std::vector<QPointer<QWidget>> watched_;
    QWidget* start_ = nullptr;
    QWidget* end_ = nullptr;
    unsigned fillGeneration_ = 1;
    int rowWidth_ = 0;
    bool laying_ = false;
};

}  // namespace ordalux
