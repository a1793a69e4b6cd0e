#include "ui/panel/SceneList.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>

#include <algorithm>
#include <unordered_set>

#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"
#include "ui/panel/PanelRow.h"

namespace ordalux {

namespace {
// Spare rows kept for the rows that scroll in next; more are deleted.
constexpr std::size_t spareRows = 4;
}  // namespace

SceneList::SceneList(QWidget* parent)
    : QAbstractScrollArea(parent), rows_([this] { return makeRow(viewport()); }, spareRows) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // The panel's own background shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setFocusPolicy(Qt::NoFocus);
    plainSample_ = makeRow(this);
    keycapSample_ = makeRow(this);
    for (Row* sample : {&plainSample_, &keycapSample_}) {
        sample->button->setObjectName(QStringLiteral("sceneRowSample"));
        sample->name->setFullText(QStringLiteral("Scene"));
        sample->button->hide();
    }
    keycapSample_.keycap->setText(QStringLiteral("A"));
    keycapSample_.keycap->show();
    measure();
}

SceneList::~SceneList() = default;

QWidget* SceneList::Row::widget() const { return button; }

SceneList::Row SceneList::makeRow(QWidget* parent) {
    Row row;
    row.button = new PanelRow(parent);
    row.button->setObjectName(QStringLiteral("sceneRow"));
    row.button->content()->setSpacing(8);
    row.button->content()->addWidget(
        new SymbolView(QStringLiteral("square.on.square.dashed"), 12, Foreground::secondary));
    row.name = new StyledLabel(QString(), textFont(TextStyle::body));
    row.name->setObjectName(QStringLiteral("sceneName"));
    // A name of any length (another tool may write one) ends in an ellipsis where the row ends.
    row.name->setSingleLine(true);
    row.button->content()->addWidget(row.name, 1);
    row.keycap = new KeycapBadge(QString());
    row.keycap->setObjectName(QStringLiteral("sceneKeycap"));
    row.keycap->hide();
    row.button->content()->addWidget(row.keycap);
    PanelRow* button = row.button;
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        // A copy of the id: the handler may refresh the rows.
        if (const auto id = rows_.idOf(button); id && onActivate) onActivate(*id);
    });
    return row;
}

void SceneList::measure() {
    if (!plainSample_.button || !keycapSample_.button) return;  // not made yet
    plainHeight_ = plainSample_.button->sizeHint().height();
    keycapHeight_ = keycapSample_.button->sizeHint().height();
}

int SceneList::contentHeight() const {
    if (entries_.empty()) return 0;
    return tops_.back() + heightOf(entries_.back());
}

QSize SceneList::sizeHint() const { return {QAbstractScrollArea::sizeHint().width(), contentHeight()}; }

// It scrolls in any height the panel can spare, none included.
QSize SceneList::minimumSizeHint() const { return {0, 0}; }

void SceneList::setEntries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    tops_.resize(entries_.size());
    int top = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        tops_[i] = top;
        top += heightOf(entries_[i]) + spacing;
    }
    // Rows of scenes that are gone are free for others.
    std::unordered_set<Uuid> present;
    for (const Entry& entry : entries_) present.insert(entry.id);
    rows_.release(present);
    updateGeometry();
    updateGeometries();
}

void SceneList::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int visible = viewport()->height();
    bar->setRange(0, std::max(0, contentHeight() - visible));
    bar->setPageStep(std::max(1, visible));
    bar->setSingleStep(plainHeight_ + spacing);
    layoutRows();
}

void SceneList::scrollToEntry(std::size_t index) {
    if (index >= entries_.size()) return;
    QScrollBar* bar = verticalScrollBar();
    const int top = tops_[index];
    const int bottom = top + heightOf(entries_[index]);
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

void SceneList::scrollContentsBy(int, int) { layoutRows(); }

bool SceneList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) updateGeometries();
    return QAbstractScrollArea::viewportEvent(event);
}

bool SceneList::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::ScreenChangeInternal:
            measure();
            setEntries(std::move(entries_));
            break;
        default:
            break;
    }
    return QAbstractScrollArea::event(event);
}

void SceneList::layoutRows() {
    const int offset = verticalScrollBar()->value();
    const auto [first, end] = entriesInView(
        tops_, [this](std::size_t i) { return heightOf(entries_[i]); }, offset, viewport()->height());
    // Right inset: the scroll bar, when shown, stands in the row's right margin.
    const int left = sideInset;
    const bool barShown = viewport()->width() < contentsRect().width();
    const int width = std::max(0, viewport()->width() - sideInset - (barShown ? 0 : sideInset));
    rows_.bind(
        first, end, [this](std::size_t i) { return entries_[i].id; },
        [&](Row& row, std::size_t i) {
            const Entry& entry = entries_[i];
            row.button->setProperty("sceneId", QString::fromStdString(entry.id.uuidString()));
            row.name->setFullText(entry.name);
            row.keycap->setText(entry.hotKey);
            row.keycap->setVisible(!entry.hotKey.isEmpty());
            row.button->setGeometry(left, tops_[i] - offset, width, heightOf(entry));
        });

    // A row that moved under a still pointer is under it now; one that moved away is not.
    if (viewport()->underMouse()) {
        const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
        rows_.forEachShown([&](Row& row, const Uuid&) {
            const bool over = row.button->geometry().contains(at);
            if (over == row.button->hovering()) return;
            if (over) {
                QEnterEvent enter(row.button->mapFromParent(QPointF(at)), QPointF(at),
                                  QPointF(QCursor::pos()));
                QCoreApplication::sendEvent(row.button, &enter);
            } else {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(row.button, &leave);
            }
        });
    }
}

}  // namespace ordalux
