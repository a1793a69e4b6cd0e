#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ui/kit/LaterOnce.h"

class QObject;

namespace ordalux {

// The rows of a list drawn from records with ids. While the records' ids are the ones the rows
// were built for, the rows are refreshed in place; once they differ the list is rebuilt on a
// later pass of the event loop, so that no row goes under the handler of its own control.
template <class Id>
class RowsByID {
  public:
    RowsByID(QObject* owner, std::function<void()> rebuild) : rebuildLater_(owner, std::move(rebuild)) {}

    // The ids a rebuild has just drawn rows for.
    void built(std::vector<Id> ids) { ids_ = std::move(ids); }
    // True when the rows are the ones for these ids (refresh them); otherwise a rebuild is
    // asked for and false returned.
    bool match(const std::vector<Id>& ids) {
        if (ids == ids_) return true;
        rebuildLater_.request();
        return false;
    }

  private:
    std::vector<Id> ids_;
    LaterOnce rebuildLater_;
};

}  // namespace ordalux
