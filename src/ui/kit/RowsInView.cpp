#include "ui/kit/RowsInView.h"

#include <QEvent>
#include <QFocusEvent>
#include <QScrollArea>

#include <algorithm>
#include <iterator>

#include "ui/kit/FocusRing.h"
#include "ui/kit/RowPool.h"

namespace ordalux {

namespace {

bool takesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isEnabled() &&
           widget->isVisibleTo(widget->window());
}

// A stop of the window's Tab order at one end of the list, for the entry there while it has no
// row: Tab from before the list (or Backtab from after it) lands on it, and it hands the keyboard
// on at once, so it never shows a ring of its own.
class EndStop final : public QWidget {
  public:
    EndStop(QWidget* list, std::function<void(Qt::FocusReason)> reached)
        : QWidget(list), reached_(std::move(reached)) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        focusring::drawsItsOwnFocus(this);
        resize(0, 0);
    }

  protected:
    void focusInEvent(QFocusEvent* event) override { reached_(event->reason()); }

  private:
    std::function<void(Qt::FocusReason)> reached_;
};

}  // namespace

RowsInView::RowsInView(Hooks hooks, QWidget* parent)
    : QWidget(parent),
      hooks_(std::move(hooks)),
      rows_(std::make_unique<RowPool<Row>>([this] { return makeRow(); })) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    start_ = new EndStop(this, [this](Qt::FocusReason reason) { endReached(true, reason); });
    end_ = new EndStop(this, [this](Qt::FocusReason reason) { endReached(false, reason); });
}

RowsInView::~RowsInView() {
    for (const QPointer<QWidget>& w : watched_)
        if (w) w->removeEventFilter(this);
    // Its own stops go first: nothing hands the keyboard to the list while its rows go.
    delete start_;
    delete end_;
}

RowsInView::Row RowsInView::makeRow() {
    Row made;
    made.row = hooks_.make();
    made.row->setParent(this);
    // A new row's widgets follow it in the focus chain in the order they were made.
    for (QWidget* w = made.row->nextInFocusChain(); w != made.row && made.row->isAncestorOf(w);
         w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) made.stops.push_back(w);
    return made;
}

void RowsInView::setEntries(std::vector<Uuid> ids, std::vector<int> heights) {
    // The keyboard on a row whose entry goes (also while a sheet over the window has it): off the
    // row before it is handed on, and to the control standing for it once the rows are placed.
    std::optional<Place> orphaned;
    if (QWidget* keyboard = window()->focusWidget(); keyboard && isAncestorOf(keyboard))
        if (auto place = placeOf(keyboard);
            place && std::find(ids.begin(), ids.end(), place->id) == ids.end()) {
            orphaned = std::move(place);
            keyboard->clearFocus();
        }
    ids_ = std::move(ids);
    heights_ = std::move(heights);
    heights_.resize(ids_.size());
    tops_.resize(ids_.size());
    indexOf_.clear();
    int top = 0;
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        tops_[i] = top;
        top += heights_[i];
        indexOf_.emplace(ids_[i], i);
    }
    rows_->release(std::unordered_set<Uuid>(ids_.begin(), ids_.end()));
    ++fillGeneration_;
    updateGeometry();
    layoutRows();
    if (orphaned) focusring::give(controlAt(*orphaned));
}

void RowsInView::refill() {
    ++fillGeneration_;
    layoutRows();
}

void RowsInView::setRowWidth(int width) {
    rowWidth_ = width;
    updateGeometry();
}

int RowsInView::contentHeight() const { return tops_.empty() ? 0 : tops_.back() + heights_.back(); }

QSize RowsInView::sizeHint() const { return {rowWidth_, contentHeight()}; }

QSize RowsInView::minimumSizeHint() const { return sizeHint(); }

QWidget* RowsInView::rowOf(const Uuid& id) const {
    const Row* row = rows_->find(id);
    return row ? row->row : nullptr;
}

QRect RowsInView::entryRect(std::size_t index) const {
    if (index >= ids_.size()) return {};
    return {0, tops_[index], width(), heights_[index]};
}

std::size_t RowsInView::builtRowCount() const { return rows_->size(); }

QRect RowsInView::shownRect() const {
    QRect shown = rect();
    QPoint at(0, 0);  // this list's origin in the coordinates of `w`'s parent
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        at += w->pos();
        shown &= w->parentWidget()->rect().translated(-at);
    }
    return shown;
}

QScrollArea* RowsInView::enclosingScrollArea() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w);
            area && area->widget() && area->widget()->isAncestorOf(this))
            return area;
    return nullptr;
}

void RowsInView::layoutRows() {
    if (laying_) return;
    laying_ = true;
    const QRect shown = shownRect();
    auto [first, end] = entriesInView(
        tops_, [this](std::size_t i) { return heights_[i]; }, shown.top(),
        shown.isEmpty() ? 0 : shown.height());
    // One more on either side: Tab reaches it, and the page scrolls it in.
    if (first < end) {
        if (first > 0) --first;
        if (end < ids_.size()) ++end;
    }
    QWidget* focus = window()->focusWidget();
    rows_->bind(
        first, end, [this](std::size_t i) { return ids_[i]; },
        [this](Row& row, std::size_t i) {
            if (row.filledFor != ids_[i] || row.filledAt != fillGeneration_) {
                hooks_.fill(row.row, i, ids_[i]);
                row.filledFor = ids_[i];
                row.filledAt = fillGeneration_;
            }
            row.row->setGeometry(entryRect(i));
        },
        [this, focus](const Row& row) {
            return (focus && row.row->isAncestorOf(focus)) || (hooks_.holds && hooks_.holds(row.row));
        },
        [this](const Uuid& id) -> std::optional<std::size_t> {
            const auto found = indexOf_.find(id);
            if (found == indexOf_.end()) return std::nullopt;
            return found->second;
        });
    orderTabStops();
    stopAtTheEnds();
    laying_ = false;
}

void RowsInView::orderTabStops() {
    std::vector<std::pair<std::size_t, const Row*>> shown;
    rows_->forEachShown([&](const Row& row, const Uuid& id) { shown.emplace_back(indexOf_.at(id), &row); });
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The widget that Tab leaves for the list: the last one before it that takes Tab, else the
    // window, where Tab starts (nothing before the list in its window takes Tab).
    QWidget* before = previousInFocusChain();
    while (before != this && before != window() &&
           (isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    if (before == this) return;
    focusring::placeAfter(before, start_);
    before = start_;
    for (const auto& [index, row] : shown)
        for (QWidget* stop : row->stops) {
            focusring::placeAfter(before, stop);
            before = stop;
        }
    focusring::placeAfter(before, end_);
}

void RowsInView::stopAtTheEnds() {
    // Where the entry at an end shows whole, Tab reaches its row's controls as they stand in the
    // order. One that has no row, or shows only in part (a control in view may still have its
    // ring cut at the page's edge), is reached through the list's own stop, which scrolls it in.
    const QRect shown = shownRect();
    const auto throughStop = [this, &shown](std::size_t index) {
        const QRect entry = entryRect(index);
        return !rows_->find(ids_[index]) || entry.top() < shown.top() || entry.bottom() > shown.bottom();
    };
    start_->setFocusPolicy(!ids_.empty() && throughStop(0) ? Qt::TabFocus : Qt::NoFocus);
    end_->setFocusPolicy(!ids_.empty() && throughStop(ids_.size() - 1) ? Qt::TabFocus : Qt::NoFocus);
}

void RowsInView::endReached(bool start, Qt::FocusReason reason) {
    // Coming in, to the first entry's first control or the last one's last; going out the
    // other way (Backtab onto the start), on past the list.
    const bool in = start ? reason != Qt::BacktabFocusReason : reason != Qt::TabFocusReason;
    if (in && !ids_.empty()) {
        const std::size_t index = start ? 0 : ids_.size() - 1;
        scrollToEntry(index);
        if (const Row* row = rows_->find(ids_[index]))
            if (QWidget* stop = stopOf(*row, start)) {
                give(stop, reason);
                return;
            }
    }
    leave(start ? reason != Qt::BacktabFocusReason : reason == Qt::TabFocusReason);
}

QWidget* RowsInView::stopOf(const Row& row, bool first) {
    if (first) {
        for (QWidget* stop : row.stops)
            if (takesTabFocus(stop)) return stop;
    } else {
        for (auto stop = row.stops.rbegin(); stop != row.stops.rend(); ++stop)
            if (takesTabFocus(*stop)) return *stop;
    }
    return nullptr;
}

void RowsInView::give(QWidget* stop, Qt::FocusReason reason) {
    stop->setFocus(reason);
    if (QScrollArea* area = enclosingScrollArea()) area->ensureWidgetVisible(stop);
}

bool RowsInView::leave(bool next) {
    // The window's order, where the rows' stops stand in the entries' order; the stops at the
    // ends would only send the keyboard back in.
    start_->setFocusPolicy(Qt::NoFocus);
    end_->setFocusPolicy(Qt::NoFocus);
    const bool moved = QWidget::focusNextPrevChild(next);
    stopAtTheEnds();
    return moved;
}

void RowsInView::scrollToEntry(std::size_t index) {
    if (index >= ids_.size()) return;
    const QRect entry = entryRect(index);
    if (QScrollArea* area = enclosingScrollArea()) {
        const QPoint centre = mapTo(area->widget(), entry.center());
        area->ensureVisible(centre.x(), centre.y(), entry.width() / 2, entry.height() / 2);
    }
    layoutRows();
}

std::optional<RowsInView::Place> RowsInView::placeOf(const QWidget* control) {
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        auto* list = qobject_cast<RowsInView*>(w->parentWidget());
        if (!list) continue;
        const auto id = list->rows_->idOf(w);
        if (!id) return std::nullopt;
        const std::vector<QWidget*>& stops = list->rows_->find(*id)->stops;
        const auto stop = std::find_if(stops.begin(), stops.end(), [control](const QWidget* s) {
            return s == control || s->isAncestorOf(control);
        });
        return Place{list, *id, stop == stops.end() ? 0 : static_cast<std::size_t>(stop - stops.begin()),
                     list->ids_};
    }
    return std::nullopt;
}

QWidget* RowsInView::controlAt(const Place& place) {
    const auto listed = [this](const Uuid& id) { return indexOf_.find(id) != indexOf_.end(); };
    std::optional<Uuid> standing;
    if (listed(place.id)) {
        standing = place.id;
    } else {
        const auto at = std::find(place.order.begin(), place.order.end(), place.id);
        if (at != place.order.end()) {
            if (const auto next = std::find_if(at + 1, place.order.end(), listed); next != place.order.end())
                standing = *next;
            else if (const auto previous =
                         std::find_if(std::make_reverse_iterator(at), place.order.rend(), listed);
                     previous != place.order.rend())
                standing = *previous;
        }
    }
    if (standing) {
        // The page stays where it is while the entry has a row (it is in view, or next to it):
        // the control is brought into view as it is given the keyboard.
        if (!rows_->find(*standing)) scrollToEntry(indexOf_.at(*standing));
        if (const Row* row = rows_->find(*standing)) {
            if (place.stop < row->stops.size() && takesTabFocus(row->stops[place.stop]))
                return row->stops[place.stop];
            for (QWidget* stop : row->stops)
                if (takesTabFocus(stop)) return stop;
        }
    }
    if (QWidget* after = stopBeside(true)) return after;
    return stopBeside(false);
}

QWidget* RowsInView::page() const {
    const QScrollArea* area = enclosingScrollArea();
    return area ? area->widget() : window();
}

QWidget* RowsInView::stopBeside(bool next) const {
    QWidget* in = page();
    for (QWidget* w = next ? nextInFocusChain() : previousInFocusChain(); w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (!isAncestorOf(w) && in->isAncestorOf(w) && takesTabFocus(w)) return w;
    return nullptr;
}

bool RowsInView::focusNextPrevChild(bool next) {
    QWidget* focus = window()->focusWidget();
    std::vector<QWidget*> stops;
    std::optional<std::size_t> index;
    rows_->forEachShown([&](const Row& row, const Uuid& id) {
        if (focus && row.row->isAncestorOf(focus)) {
            stops = row.stops;
            index = indexOf_.at(id);
        }
    });
    const auto at = std::find(stops.begin(), stops.end(), focus);
    if (!index || at == stops.end()) return leave(next);

    const int step = next ? 1 : -1;
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // The row's next stop.
    for (auto p = (at - stops.begin()) + step; p >= 0 && p < std::ssize(stops); p += step)
        if (QWidget* stop = stops[static_cast<std::size_t>(p)]; takesTabFocus(stop)) {
            give(stop, reason);
            return true;
        }
    // Else the neighbouring entry's first stop (its last, going back), made and scrolled in first.
    for (std::size_t other = *index; next ? other + 1 < ids_.size() : other > 0;) {
        other = next ? other + 1 : other - 1;
        scrollToEntry(other);
        const Row* row = rows_->find(ids_[other]);
        if (!row) break;
        if (QWidget* stop = stopOf(*row, next)) {
            give(stop, reason);
            return true;
        }
    }
    return leave(next);
}

bool RowsInView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
            watchAncestors();
            layoutRows();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            layoutRows();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

bool RowsInView::eventFilter(QObject* watched, QEvent* event) {
    // An ancestor that moves or changes its size moves the list in its window or clips it
    // differently: a scroll of the page moves its content.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) layoutRows();
    return QWidget::eventFilter(watched, event);
}

void RowsInView::watchAncestors() {
    for (const QPointer<QWidget>& w : watched_)
        if (w) w->removeEventFilter(this);
    watched_.clear();
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        watched_.emplace_back(w);
    }
}

}  // namespace ordalux
