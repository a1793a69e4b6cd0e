#include "app/panel/PanelModel.h"

namespace ordalux {

std::string PanelModel::displayNames() const {
    std::string joined;
    for (std::size_t i = 0; i < displays_.size(); ++i) {
        if (i > 0) joined += " + ";
        joined += displays_[i].name;
    }
    return joined;
}

}  // namespace ordalux
