#pragma once

#include <QApplication>
#include <QPalette>

#include "ui/kit/Brand.h"

namespace ordalux {

// Switches the application palette to a light or dark one for the test, and back after it.
class AppearanceScope {
  public:
    AppearanceScope() : saved_(QApplication::palette()) {}
    ~AppearanceScope() {
        QApplication::setPalette(saved_);
        QCoreApplication::processEvents();
    }
    AppearanceScope(const AppearanceScope&) = delete;
    AppearanceScope& operator=(const AppearanceScope&) = delete;

    void set(Appearance appearance) {
        QPalette palette = saved_;
        const bool dark = appearance == Appearance::dark;
        palette.setColor(QPalette::Window, dark ? QColor(40, 40, 40) : QColor(236, 236, 236));
        palette.setColor(QPalette::WindowText, dark ? QColor(240, 240, 240) : QColor(20, 20, 20));
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();  // widgets hear of it through posted events
    }

  private:
    QPalette saved_;
};

}  // namespace ordalux
