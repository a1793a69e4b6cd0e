#pragma once

#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/base/Uuid.h"

namespace ordalux {

// The entries of a list that [offset, offset + visible) shows, as [first, end): `tops` are the
// entries' top edges in ascending order, `heightOf` an entry's height. Entries that only touch
// the edges are out.
template <class HeightOf>
std::pair<std::size_t, std::size_t> entriesInView(const std::vector<int>& tops, HeightOf heightOf, int offset,
                                                  int visible) {
    if (visible <= 0 || tops.empty()) return {0, 0};
    auto first = static_cast<std::size_t>(std::upper_bound(tops.begin(), tops.end(), offset) - tops.begin());
    if (first > 0) --first;
    if (first < tops.size() && tops[first] + heightOf(first) <= offset) ++first;
    const auto end =
        static_cast<std::size_t>(std::lower_bound(tops.begin(), tops.end(), offset + visible) - tops.begin());
    return {first, std::max(first, end)};
}

// The rows of a long list that exist as widgets only while their entries are in view. A row
// stays with its entry while the entry is in view, across refreshes and reorderings; rows whose
// entries left are handed to the entries that come in, a few kept hidden for the next scroll and
// the others deleted. `Row` holds the row's widget, `widget()`, and whatever parts of it the list
// fills in.
template <class Row>
class RowPool {
  public:
    explicit RowPool(std::function<Row()> make, std::size_t spares = 4)
        : make_(std::move(make)), spares_(spares) {}

    // Gives each entry of [first, end) a row and hands it to `place` with the entry's index, in
    // order, then shows it. `idOf` names an entry. A row that `keep` holds on to (one with the
    // keyboard focus, say) stays with its entry also outside the range, and is placed as well
    // while `indexOf` finds the entry.
    void bind(std::size_t first, std::size_t end, const std::function<Uuid(std::size_t)>& idOf,
              const std::function<void(Row&, std::size_t)>& place,
              const std::function<bool(const Row&)>& keep = {},
              const std::function<std::optional<std::size_t>(const Uuid&)>& indexOf = {}) {
        std::unordered_set<Uuid> wanted;
        for (std::size_t i = first; i < end; ++i) wanted.insert(idOf(i));
        std::unordered_map<Uuid, std::size_t> slotOf;
        std::vector<std::size_t> free;
        std::vector<std::pair<std::size_t, std::size_t>> keptOutside;  // slot, entry
        for (std::size_t s = 0; s < slots_.size(); ++s) {
            Slot& slot = slots_[s];
            if (slot.id && !slotOf.contains(*slot.id)) {
                if (wanted.contains(*slot.id)) {
                    slotOf.emplace(*slot.id, s);
                    continue;
                }
                if (keep && indexOf && keep(slot.row))
                    if (const auto index = indexOf(*slot.id)) {
                        slotOf.emplace(*slot.id, s);
                        keptOutside.emplace_back(s, *index);
                        continue;
                    }
            }
            slot.id.reset();
            free.push_back(s);
        }
        std::size_t nextFree = 0;
        for (std::size_t i = first; i < end; ++i) {
            const Uuid id = idOf(i);
            std::size_t s = 0;
            if (const auto it = slotOf.find(id); it != slotOf.end()) {
                s = it->second;
            } else if (nextFree < free.size()) {
                s = free[nextFree++];
                slots_[s].id = id;
            } else {
                slots_.push_back(Slot{make_(), id});
                s = slots_.size() - 1;
            }
            place(slots_[s].row, i);
            slots_[s].row.widget()->show();
        }
        for (const auto& [s, index] : keptOutside) place(slots_[s].row, index);
        // Rows not used now: hidden, a few kept for the next scroll. The others are deleted
        // later: one may be the row whose control is being handled.
        std::size_t spare = 0;
        for (auto it = slots_.begin(); it != slots_.end();) {
            if (it->id) {
                ++it;
                continue;
            }
            it->row.widget()->hide();
            if (spare < spares_) {
                ++spare;
                ++it;
                continue;
            }
            it->row.widget()->deleteLater();
            it = slots_.erase(it);
        }
    }

    // Rows of entries that are gone are free for others.
    void release(const std::unordered_set<Uuid>& present) {
        for (Slot& slot : slots_)
            if (slot.id && !present.contains(*slot.id)) slot.id.reset();
    }

    // The row showing the entry; null when it has none.
    Row* find(const Uuid& id) {
        for (Slot& slot : slots_)
            if (slot.id && *slot.id == id) return &slot.row;
        return nullptr;
    }
    const Row* find(const Uuid& id) const { return const_cast<RowPool*>(this)->find(id); }
    // The entry a row shows; none while it is spare.
    std::optional<Uuid> idOf(const QWidget* widget) const {
        for (const Slot& slot : slots_)
            if (slot.row.widget() == widget) return slot.id;
        return std::nullopt;
    }
    // Calls `f(row, id)` for every row that shows an entry.
    template <class F>
    void forEachShown(F f) {
        for (Slot& slot : slots_)
            if (slot.id) f(slot.row, *slot.id);
    }
    // The rows that exist now, the spare ones included.
    std::size_t size() const { return slots_.size(); }

  private:
    struct Slot {
        Row row;
        std::optional<Uuid> id;  // none while spare
    };
    std::function<Row()> make_;
    std::size_t spares_;
    std::vector<Slot> slots_;
};

}  // namespace ordalux
