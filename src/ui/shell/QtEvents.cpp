#include "ui/shell/QtEvents.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace ordalux {

void processQtEvents() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

std::vector<std::string> visibleTexts(const QWidget& root) {
    std::vector<std::string> texts;
    for (const QWidget* child : root.findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&root)) continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(child))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(child))
            text = button->text();
        text = text.trimmed();
        // A button and the label inside it say the same once.
        if (!text.isEmpty() && (texts.empty() || texts.back() != text.toStdString()))
            texts.push_back(text.toStdString());
    }
    return texts;
}

}  // namespace ordalux
