#include "ui/layouts/WindowBoxView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/layouts/DesksPaneModel.h"
#include "ui/kit/Brand.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"

namespace ordalux {

namespace {

QColor boxTint(QColor color, double opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QRectF boxRect(const Rect& r) { return {r.origin.x, r.origin.y, r.width(), r.height()}; }

}  // namespace

WindowBoxView::WindowBoxView(int boxID, Callbacks callbacks, QWidget* canvas)
    : QWidget(canvas), boxID_(boxID), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("windowBox"));
    setMouseTracking(true);
    // Qt keeps one cursor per widget: the open hand over the body, the crosshair over the handle.
    setCursor(Qt::OpenHandCursor);
}

void WindowBoxView::update(Content content, const Rect& mapped) {
    content_ = std::move(content);
    const Rect frame = WindowBoxGeometry::frame(mapped);
    setGeometry(QRectF(frame.origin.x, frame.origin.y, frame.width(), frame.height()).toRect());
    setAccessibleName(QString::fromStdString(content_.box.record.appName));
    QWidget::update();
}

bool WindowBoxView::removeButtonShown() const { return hovering_ && gesture_ == Gesture::none; }

QRectF WindowBoxView::removeButtonRect() const { return {width() - 18.0, 0, 18, 18}; }

Point WindowBoxView::canvasPoint(const QPointF& local) const {
    // Measured on the canvas, so the box moving under the pointer does not feed back.
    const QPointF onCanvas = local + QPointF(pos());
    return {onCanvas.x(), onCanvas.y()};
}

void WindowBoxView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool ghost = content_.box.isGhost;
    const QColor accent = brand::accent();
    QPainterPath body;
    body.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(body, boxTint(accent, ghost ? 0.1 : 0.25));
    QPen border(boxTint(accent, ghost ? 0.4 : 0.9), 1);
    if (ghost) border.setDashPattern({4, 3});
    p.strokePath(body, border);

    // The name, then "opens on apply" for a ghost, then the Desktop tag.
    struct Line {
        QString text;
        QFont font;
        QColor color;
    };
    std::vector<Line> lines;
    lines.push_back({QString::fromStdString(content_.box.record.appName), systemFont(9, QFont::DemiBold),
                     foregroundColor(Foreground::primary, this)});
    if (ghost)
        lines.push_back({QString::fromUtf8(DeskCanvas::ghostCaption), systemFont(8, QFont::Medium), accent});
    if (content_.desktopTag)
        lines.push_back(
            {QString::fromStdString(*content_.desktopTag), systemFont(8, QFont::Medium),
             *content_.desktopTag == SceneStudioModel::missingDesktop ? QColor(Qt::red) : accent});
    double total = 0;
    for (const auto& line : lines) total += QFontMetricsF(line.font).height() + 1;
    total -= 1;
    const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
    double y = inner.center().y() - total / 2;
    p.save();
    p.setClipRect(inner);
    for (const auto& line : lines) {
        const double h = QFontMetricsF(line.font).height();
        p.setFont(line.font);
        p.setPen(line.color);
        p.drawText(QRectF(inner.left(), y, inner.width(), h), Qt::AlignHCenter | Qt::AlignVCenter,
                   QFontMetricsF(line.font).elidedText(line.text, Qt::ElideRight, inner.width()));
        y += h + 1;
    }
    p.restore();

    const Rect frame = Rect::make(0, 0, width(), height());
    p.fillRect(boxRect(WindowBoxGeometry::handleMark(frame)), boxTint(accent, 0.9));

    if (removeButtonShown()) {
        const QRectF mark = removeButtonRect().adjusted(3, 3, -3, -3);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(mark);
        drawSymbol(p, QStringLiteral("xmark"), mark.adjusted(3, 3, -3, -3), Qt::white, 1.5);
    }
}

void WindowBoxView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (removeButtonShown() && removeButtonRect().contains(event->position())) {
        pressedRemove_ = true;
        return;
    }
    const Rect frame = Rect::make(0, 0, width(), height());
    const Rect handle = WindowBoxGeometry::handle(frame);
    const bool onHandle = boxRect(handle).contains(event->position());
    gesture_ = onHandle ? Gesture::resize : Gesture::move;
    tracker_ = DragTracker();
    tracker_.press(canvasPoint(event->position()));
}

void WindowBoxView::report(Gesture gesture, const std::optional<DragTracker::Report>& reported) {
    if (!reported) return;
    const auto& callback = gesture == Gesture::resize ? callbacks_.onResize : callbacks_.onMove;
    if (callback) callback(reported->phase, reported->translation);
}

void WindowBoxView::mouseMoveEvent(QMouseEvent* event) {
    if (gesture_ == Gesture::none) {
        updateCursor(event->position());
        return;
    }
    const bool wasActive = tracker_.active();
    const Gesture gesture = gesture_;
    report(gesture, tracker_.moveTo(canvasPoint(event->position())));
    if (!wasActive && tracker_.active()) QWidget::update();  // the remove button goes
}

void WindowBoxView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    if (pressedRemove_) {
        pressedRemove_ = false;
        if (removeButtonRect().contains(event->position()) && callbacks_.onRemove) callbacks_.onRemove();
        return;
    }
    if (gesture_ == Gesture::none) return;
    const Gesture gesture = gesture_;
    const auto reported = tracker_.release(canvasPoint(event->position()));
    gesture_ = Gesture::none;
    tracker_ = DragTracker();
    report(gesture, reported);
    QWidget::update();
}

void WindowBoxView::updateCursor(const QPointF& local) {
    const Rect frame = Rect::make(0, 0, width(), height());
    setCursor(boxRect(WindowBoxGeometry::handle(frame)).contains(local) ? Qt::CrossCursor
                                                                        : Qt::OpenHandCursor);
}

void WindowBoxView::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    updateCursor(event->position());
    QWidget::update();
}

void WindowBoxView::leaveEvent(QEvent*) {
    hovering_ = false;
    QWidget::update();
}

QMenu* WindowBoxView::makeContextMenu() {
    auto* menu = new QMenu(this);
    const std::string appName = content_.box.record.appName;
    QMenu* replace = menu->addMenu(QStringLiteral("Replace with"));
    const auto apps = callbacks_.replacementApps ? callbacks_.replacementApps() : std::vector<AppChoice>();
    for (const auto& app : apps) {
        replace->addAction(QString::fromStdString(app.name), this, [this, app] {
            if (callbacks_.onReplace) callbacks_.onReplace(app);
        });
    }
    if (!apps.empty()) replace->addSeparator();
    QAction* other = replace->addAction(QStringLiteral("Other…"), this, [this] {
        if (callbacks_.onReplaceOther) callbacks_.onReplaceOther();
    });
    other->setEnabled(static_cast<bool>(callbacks_.onReplaceOther));
    if (!content_.desktops.empty()) {
        QMenu* desktops = menu->addMenu(QString::fromStdString(SceneStudioModel::desktopMenuTitle(appName)));
        QAction* any = desktops->addAction(QStringLiteral("Any"), this, [this] {
            if (callbacks_.onAssignDesktop) callbacks_.onAssignDesktop(std::nullopt);
        });
        any->setCheckable(true);
        any->setChecked(!content_.assignedDesktop);
        desktops->addSeparator();
        for (const auto& desktop : content_.desktops) {
            QAction* item = desktops->addAction(QString::fromStdString(desktop.label), this, [this, desktop] {
                if (callbacks_.onAssignDesktop) callbacks_.onAssignDesktop(desktop.uuid);
            });
            item->setCheckable(true);
            item->setChecked(content_.assignedDesktop == desktop.uuid);
        }
    }
    menu->addAction(QStringLiteral("Remove from scene"), this, [this] {
        if (callbacks_.onRemove) callbacks_.onRemove();
    });
    return menu;
}

void WindowBoxView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace ordalux
