#pragma once

#include <string>
#include <vector>

class QWidget;

namespace ordalux {

// Delivers the Qt events that are waiting (the headless road runs on the virtual clock and
// lets Qt catch up after each step).
void processQtEvents();

// The texts of the visible labels and buttons inside the widget, in layout order.
std::vector<std::string> visibleTexts(const QWidget& root);

}  // namespace ordalux
