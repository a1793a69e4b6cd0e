#include "ui/layouts/SceneStudioCanvas.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>

#include <set>

#include "app/layouts/SceneStudioModel.h"
#include "ui/kit/TextStyle.h"
#include "ui/layouts/AppChooserSheet.h"
#include "ui/layouts/WindowBoxView.h"

namespace ordalux {

SceneStudioCanvas::SceneStudioCanvas(std::shared_ptr<SceneStudioModel> model,
                                     InstalledApplications* applications, QWidget* parent)
    : QWidget(parent),
      modelHolder_(std::move(model)),
      model_(*modelHolder_),
      applications_(applications),
      addButton_(new QPushButton(QStringLiteral("Add app…"), this)) {
    setObjectName(QStringLiteral("sceneStudioCanvas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    addButton_->setObjectName(QStringLiteral("addApp"));
    addButton_->setFont(textFont(TextStyle::subheadline));
    addButton_->setFocusPolicy(Qt::TabFocus);
    connect(addButton_, &QPushButton::clicked, this, [this] { showAddPicker(); });
    reload();
}

std::optional<CanvasMapping> SceneStudioCanvas::mapping() const {
    return CanvasMapping::fit(model_.bounds(), Size{double(width()), double(height())});
}

WindowBoxView* SceneStudioCanvas::boxView(int boxID) const {
    const auto found = boxes_.find(boxID);
    return found == boxes_.end() ? nullptr : found->second.data();
}

WindowBoxView* SceneStudioCanvas::makeBox(int boxID) {
    // The scale is read again at each report: the one of the layout the box is shown in.
    auto convert = [this](Size translation) -> std::optional<Size> {
        const auto fitted = mapping();
        if (!fitted) return std::nullopt;
        return fitted->toScene(translation);
    };
    WindowBoxView::Callbacks callbacks;
    callbacks.onMove = [this, boxID, convert](DragPhase phase, Size translation) {
        if (const auto scene = convert(translation)) model_.move(boxID, *scene, phase);
        reload();
    };
    callbacks.onResize = [this, boxID, convert](DragPhase phase, Size translation) {
        if (const auto scene = convert(translation)) model_.resize(boxID, *scene, phase);
        reload();
    };
    callbacks.onRemove = [this, boxID] {
        model_.removeBox(boxID);
        reload();
    };
    callbacks.replacementApps = [this] { return model_.addableApps(); };
    callbacks.onReplace = [this, boxID](const AppChoice& app) {
        model_.replaceApp(boxID, app.bundleID, app.name);
        reload();
    };
    if (applications_) {
        // While the chooser is up the window takes no gesture; the pick lands on the model the
        // box belonged to, even if the canvas went meanwhile.
        callbacks.onReplaceOther = [this, boxID] {
            QPointer<SceneStudioCanvas> self(this);
            chooseApplication(window(), *applications_,
                              [self, model = modelHolder_, boxID](const AppChoice& app) {
                                  model->replaceAppFromChooser(boxID, app);
                                  if (self) self->reload();
                              });
        };
    }
    callbacks.onAssignDesktop = [this, boxID](const std::optional<std::string>& space) {
        for (const auto& box : model_.boxes())
            if (box.id == boxID) model_.setDesktopAssignment(box.record.bundleID, space);
        reload();
    };
    return new WindowBoxView(boxID, std::move(callbacks), this);
}

void SceneStudioCanvas::reload() {
    const auto fitted = mapping();
    std::set<int> present;
    if (fitted) {
        const auto choices = model_.desktopChoices();
        for (const auto& box : model_.boxes()) {
            present.insert(box.id);
            auto& view = boxes_[box.id];
            if (!view) view = makeBox(box.id);
            WindowBoxView::Content content{box, choices, std::nullopt,
                                           model_.desktopLabel(box.record.bundleID)};
            const auto assigned = model_.desktopAssignments().find(box.record.bundleID);
            if (assigned != model_.desktopAssignments().end()) content.assignedDesktop = assigned->second;
            view->update(std::move(content), fitted->toCanvas(box.record.frame));
            view->raise();  // a later box over an earlier one
            view->show();
        }
    }
    // A removed box's view goes once the handler that removed it has returned.
    for (auto it = boxes_.begin(); it != boxes_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second) {
            it->second->hide();
            it->second->deleteLater();
        }
        it = boxes_.erase(it);
    }
    addButton_->setVisible(fitted.has_value());
    addButton_->adjustSize();
    addButton_->move(width() - 50 - addButton_->width() / 2, 16 - addButton_->height() / 2);
    addButton_->raise();
    QWidget::update();
}

void SceneStudioCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reload();
}

void SceneStudioCanvas::paintEvent(QPaintEvent*) {
    const auto fitted = mapping();
    if (!fitted) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& display : model_.displays()) {
        const Rect r = fitted->toCanvas(display.frame);
        // The border lies inside the outline's edge.
        QPainterPath outline;
        outline.addRoundedRect(
            QRectF(r.origin.x, r.origin.y, r.width(), r.height()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        p.fillPath(outline, primaryAt(0.04, this));
        p.strokePath(outline, QPen(primaryAt(0.25, this), 1.5));
    }
}

void SceneStudioCanvas::showAddPicker() {
    auto* picker = new QMenu(this);
    picker->setObjectName(QStringLiteral("addPicker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setMinimumWidth(240);
    const auto apps = model_.addableApps();
    for (const auto& app : apps) {
        picker->addAction(QString::fromStdString(app.name), this, [this, app] {
            model_.addApp(app.bundleID, app.name);
            reload();
        });
    }
    if (apps.empty()) {
        QAction* none = picker->addAction(QString::fromUtf8(SceneStudioModel::nothingToAdd));
        none->setEnabled(false);
    }
    picker->popup(addButton_->mapToGlobal(QPoint(0, addButton_->height())));
}

}  // namespace ordalux
