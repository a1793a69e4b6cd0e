#include "ui/layouts/DeskCanvasView.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "app/layouts/CanvasGeometry.h"
#include "app/layouts/DesksPaneModel.h"
#include "ui/kit/Brand.h"
#include "ui/kit/TextStyle.h"
#include "ui/layouts/AppIcons.h"

namespace ordalux {

namespace {

QRectF canvasRect(const Rect& r) { return {r.origin.x, r.origin.y, r.width(), r.height()}; }

std::optional<CanvasMapping> deskMapping(const std::vector<DisplayInfo>& displays, QSize size) {
    std::vector<Rect> frames;
    frames.reserve(displays.size());
    for (const auto& display : displays) frames.push_back(display.frame);
    return CanvasMapping::fit(unionOfFrames(frames), Size{double(size.width()), double(size.height())},
                              CanvasMapping::deskMargin);
}

QColor canvasTint(QColor color, double opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

}  // namespace

DeskCanvasView::DeskCanvasView(Content content, InstalledApplications* applications, IsRunning isRunning,
                               QWidget* parent)
    : QWidget(parent),
      content_(std::move(content)),
      applications_(applications),
      isRunning_(std::move(isRunning)) {
    setObjectName(QStringLiteral("deskCanvas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QString::fromStdString(
        DeskCanvas::accessibilityLabel(content_.windows.size(), content_.displays.size())));
}

std::vector<DeskCanvasView::Badge> DeskCanvasView::badges() const {
    std::vector<Badge> found;
    const auto mapping = deskMapping(content_.displays, size());
    if (!mapping) return found;
    QFont font = systemFont(10, QFont::Medium);
    const QFontMetricsF metrics(font);
    for (const auto& display : content_.displays) {
        const std::size_t hidden = DeskCanvas::hiddenCount(display, content_.displays, content_.windows);
        if (hidden == 0) continue;
        const QRectF tile = canvasRect(mapping->toCanvas(display.frame));
        const QString text = QString::fromStdString(DeskCanvas::hiddenBadge(hidden));
        const QSizeF badge(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
        found.push_back(
            {QRectF(tile.right() - 6 - badge.width(), tile.bottom() - 6 - badge.height(), badge.width(),
                    badge.height()),
             text,
             QString::fromStdString(DeskCanvas::hiddenNames(display, content_.displays, content_.windows))});
    }
    return found;
}

bool DeskCanvasView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& badge : badges())
            if (badge.rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), badge.tooltip, this, badge.rect.toRect());
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) update();
    return QWidget::event(event);
}

void DeskCanvasView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto mapping = deskMapping(content_.displays, size());
    if (!mapping) {
        p.setFont(textFont(TextStyle::caption));
        p.setPen(foregroundColor(Foreground::tertiary, this));
        p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(DeskCanvas::noDisplaysText));
        return;
    }
    for (const auto& display : content_.displays) {
        const QRectF tile = canvasRect(mapping->toCanvas(display.frame));
        QPainterPath shape;
        shape.addRoundedRect(tile.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        p.fillPath(shape, primaryAt(0.04, this));
        p.strokePath(shape, QPen(primaryAt(0.25, this), 1.5));
    }
    for (const auto& [offset, record] : DeskCanvas::visibleWindows(content_.displays, content_.windows)) {
        const bool ghost = content_.markGhosts && isRunning_ && !isRunning_(record.bundleID);
        paintSketch(p, canvasRect(DeskCanvas::sketchRect(mapping->toCanvas(record.frame))), record, ghost);
    }
    p.setFont(systemFont(10, QFont::Medium));
    for (const auto& badge : badges()) {
        QPainterPath capsule;
        capsule.addRoundedRect(badge.rect, badge.rect.height() / 2, badge.rect.height() / 2);
        p.fillPath(capsule, primaryAt(0.12, this));
        p.setPen(foregroundColor(Foreground::secondary, this));
        p.drawText(badge.rect, Qt::AlignCenter, badge.text);
    }
}

void DeskCanvasView::paintSketch(QPainter& p, const QRectF& box, const WindowRecord& record, bool ghost) {
    const QColor accent = brand::accent();
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    p.save();
    p.setClipPath(clip);
    // A window's own opaque backdrop, so sketches stacked on each other stay apart.
    p.fillRect(box, palette().color(QPalette::Window));

    const QFont labelFont = systemFont(8);
    const qreal barHeight = std::max(9.0, QFontMetricsF(labelFont).height()) + 6;
    const QRectF bar(box.left(), box.top(), box.width(), std::min(barHeight, box.height()));
    p.fillRect(bar, ghost ? canvasTint(accent, 0.08) : primaryAt(0.08, this));
    qreal x = bar.left() + 5;
    const qreal cy = bar.center().y();
    for (const QColor& dot : {QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64)}) {
        p.setPen(Qt::NoPen);
        p.setBrush(canvasTint(dot, 0.8));
        p.drawEllipse(QRectF(x, cy - 2, 4, 4));
        x += 4 + 3;
    }
    applicationIcon(applications_, record.bundleID).paint(&p, QRectF(x, cy - 4.5, 9, 9).toRect());
    x += 9 + 3;
    p.setFont(labelFont);
    p.setPen(ghost ? accent : primaryAt(0.75, this));
    const QRectF labelRect(x, bar.top(), std::max(0.0, bar.right() - 5 - x), bar.height());
    const QString label = QString::fromStdString(DeskCanvas::sketchLabel(record, ghost));
    p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(labelFont).elidedText(label, Qt::ElideRight, labelRect.width()));

    const QRectF body(box.left(), bar.bottom(), box.width(), std::max(0.0, box.bottom() - bar.bottom()));
    p.fillRect(body, ghost ? canvasTint(accent, 0.05) : primaryAt(0.03, this));
    if (ghost) {
        p.setFont(systemFont(8, QFont::Medium));
        p.setPen(accent);
        p.drawText(body, Qt::AlignCenter, QString::fromUtf8(DeskCanvas::ghostCaption));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(primaryAt(0.12, this));
        for (int line = 0; line < 2; ++line) {
            const QRectF capsule(body.left() + 5, body.top() + 5 + line * (2 + 3), 40, 2);
            if (capsule.bottom() <= body.bottom()) p.drawRoundedRect(capsule, 1, 1);
        }
    }
    p.restore();
    QPen border(ghost ? canvasTint(accent, 0.8) : primaryAt(0.2, this), 1);
    if (ghost) border.setDashPattern({4, 3});
    QPainterPath edge;
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.strokePath(edge, border);
}

}  // namespace ordalux
