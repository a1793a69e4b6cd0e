#include "ui/kit/Sidebar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "ui/kit/Brand.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"

namespace ordalux {

namespace {

constexpr int idRole = Qt::UserRole;
constexpr int symbolRole = Qt::UserRole + 1;
// The inset look's rows: 6 in from either side, 2 apart.
constexpr int insetSide = 6;
constexpr int insetGap = 2;

bool isPaletteChange(const QEvent* event) {
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
}

// Draws the inset look's rows.
class InsetRowDelegate final : public QStyledItemDelegate {
  public:
    explicit InsetRowDelegate(Sidebar* sidebar) : QStyledItemDelegate(sidebar), sidebar_(sidebar) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect row = sidebar_->rowRect(index.row());
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Drawn in the row's own coordinates, as a widget of its own would be.
        painter->save();
        painter->translate(row.topLeft());
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect local(QPoint(0, 0), row.size());
        if (selected) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(local), 6, 6);
            painter->fillPath(shape, primaryAt(0.08, sidebar_));
        }
        paintSidebarLabel(
            *painter, local, index.data(symbolRole).toString(), index.data(Qt::DisplayRole).toString(),
            selected ? brand::accent() : foregroundColor(Foreground::secondary, sidebar_), sidebar_);
        // The ring on the row's own edge: the sidebar is only as tall as its rows.
        if (sidebar_->hasFocus() && index == sidebar_->currentIndex())
            focusring::paint(*painter,
                             focusring::Outline{QRectF(local).adjusted(focusring::reach, focusring::reach,
                                                                       -focusring::reach, -focusring::reach),
                                                6 - focusring::reach},
                             sidebar_);
        painter->restore();
    }

  private:
    Sidebar* sidebar_;
};

// The list look's rows: their symbols and titles drawn by the style, the selected one's fill a
// rounded one of the accent, 4 in from either side, where the focus ring has room around it.
// The style's own frame around the keyboard's title is left off: it would split the fill.
class ListRowDelegate final : public QStyledItemDelegate {
  public:
    static constexpr int side = 4;

    explicit ListRowDelegate(Sidebar* sidebar) : QStyledItemDelegate(sidebar), sidebar_(sidebar) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem row(option);
        row.state &= ~QStyle::State_HasFocus;
        row.rect = option.rect.adjusted(side, 0, -side, 0);
        const QRectF fill = QRectF(row.rect).adjusted(0, 1, 0, -1);
        if (row.state.testFlag(QStyle::State_Selected)) {
            const auto group =
                row.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(row.palette.brush(group, QPalette::Highlight));
            painter->drawRoundedRect(fill, 5, 5);
            painter->restore();
            // The style draws the symbol and title in their selected colours over no fill of its own.
            row.palette.setBrush(group, QPalette::Highlight, Qt::transparent);
        }
        QStyledItemDelegate::paint(painter, row, index);
        if (sidebar_->hasFocus() && index == sidebar_->currentIndex())
            focusring::paint(*painter, focusring::Outline{fill, 5}, sidebar_);
    }

  private:
    Sidebar* sidebar_;
};

}  // namespace

void paintSidebarLabel(QPainter& painter, const QRect& row, const QString& symbol, const QString& title,
                       const QColor& symbolColor, const QWidget* widget) {
    const QRect inner = row.adjusted(10, 6, -10, -6);
    const QFont callout = textFont(TextStyle::callout);
    const int symbolSide = QFontMetrics(callout).height();
    drawSymbol(painter, symbol, QRectF(inner.left(), inner.center().y() - symbolSide / 2.0, 16, symbolSide),
               symbolColor, 1.0);
    painter.setFont(textFont(TextStyle::body));
    painter.setPen(foregroundColor(Foreground::primary, widget));
    painter.drawText(inner.adjusted(16 + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
}

QSize sidebarLabelSize(const QString& title) {
    const QFontMetrics body(textFont(TextStyle::body));
    return {10 + 16 + 8 + body.horizontalAdvance(title) + 10, body.height() + 12};
}

Sidebar::Sidebar(Look look, QWidget* parent) : QListWidget(parent), look_(look) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemSelectionChanged, this, &Sidebar::followSelection);
    // The ring goes round the keyboard's row, and reaches past it into the gaps: the whole list
    // is drawn again when either changes.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, viewport(),
            qOverload<>(&QWidget::update));
    if (look_ == Look::list) {
        setMinimumWidth(180);
        setMaximumWidth(220);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        setIconSize(QSize(16, 16));
        setSpacing(2);
        setFont(textFont(TextStyle::body));
        // Room above the first row, under the title bar, in the list's own colour.
        setViewportMargins(0, listTopMargin, 0, 0);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
        setItemDelegate(new ListRowDelegate(this));
        tintSelection();
        return;
    }
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Its rows are buttons that the keyboard reaches; a click puts the keyboard on its row.
    setFocusPolicy(Qt::TabFocus);
    setItemDelegate(new InsetRowDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The owner's background shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    fitRows();
}

void Sidebar::takeKeyboardFrom(const QWidget* part) {
    QWidget* keyboard = window()->focusWidget();
    if (!part || !keyboard || !part->isAncestorOf(keyboard)) return;
    if (const int row = rowOf(selectedID()); row >= 0) moveKeyboardRow(row);
    setFocus(Qt::OtherFocusReason);
}

void Sidebar::addRow(const QString& symbol, const QString& title, const QString& id) {
    auto* row = new QListWidgetItem(title, this);
    row->setData(idRole, id);
    row->setData(symbolRole, symbol);
    if (look_ == Look::list) {
        row->setSizeHint(QSize(0, 28));
        drawIcons();
    } else {
        fitRows();
    }
}

QString Sidebar::id(int row) const {
    const QListWidgetItem* found = item(row);
    return found ? found->data(idRole).toString() : QString();
}

int Sidebar::rowOf(const QString& id) const {
    for (int row = 0; row < count(); ++row)
        if (item(row)->data(idRole).toString() == id) return row;
    return -1;
}

QString Sidebar::selectedID() const {
    const auto selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->data(idRole).toString();
}

void Sidebar::select(const QString& id) {
    const int row = rowOf(id);
    selecting_ = true;
    if (row < 0) {
        clearSelection();
    } else if (look_ == Look::list) {
        if (currentRow() != row || selectedItems().isEmpty()) setCurrentRow(row);
    } else {
        // The keyboard stays on its row, as it stays on a button when another is chosen.
        selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    selecting_ = false;
}

QRect Sidebar::rowRect(int row) const {
    const QListWidgetItem* found = item(row);
    if (!found) return {};
    const QRect drawn = visualItemRect(found);
    if (look_ == Look::list) return drawn;
    return {insetSide, drawn.top(), viewport()->width() - 2 * insetSide, insetRowHeight()};
}

QSize Sidebar::sizeHint() const {
    if (look_ == Look::list) return {200, QListWidget::sizeHint().height()};
    return {QListWidget::sizeHint().width(), height()};
}

int Sidebar::insetRowHeight() const { return sidebarLabelSize(QString()).height(); }

// Each row but the last carries the gap below it, and the sidebar is as tall as the rows, so
// nothing ever scrolls.
void Sidebar::fitRows() {
    const int rowHeight = insetRowHeight();
    for (int row = 0; row < count(); ++row)
        item(row)->setSizeHint(QSize(0, rowHeight + (row + 1 < count() ? insetGap : 0)));
    setFixedHeight(count() == 0 ? 0 : count() * rowHeight + (count() - 1) * insetGap);
}

int Sidebar::rowAt(const QPoint& position) const {
    for (int row = 0; row < count(); ++row)
        if (rowRect(row).contains(position)) return row;
    return -1;
}

void Sidebar::moveKeyboardRow(int row) {
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

// Any change of the selection but select()'s is the user's pick.
void Sidebar::followSelection() {
    // A whole row, gap and insets included, is redrawn.
    if (look_ == Look::inset) viewport()->update();
    if (!selecting_) Q_EMIT picked(selectedID());
}

bool Sidebar::event(QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) viewport()->update();
    if (isPaletteChange(event)) {
        if (look_ == Look::list) {
            tintSelection();
            drawIcons();
        } else {
            viewport()->update();
        }
    }
    return QListWidget::event(event);
}

// The selected row wears the program's accent, like every other control of the window, in
// either palette. Setting an equal palette sends no change, so this cannot recurse.
void Sidebar::tintSelection() {
    QPalette tinted = palette();
    const QColor accent = foregroundColor(Foreground::accent, this);
    const QColor onAccent = foregroundColor(Foreground::onAccent, this);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        tinted.setColor(group, QPalette::Highlight, accent);
        tinted.setColor(group, QPalette::HighlightedText, onAccent);
    }
    if (tinted != palette()) setPalette(tinted);
}

void Sidebar::drawIcons() {
    for (int row = 0; row < count(); ++row)
        item(row)->setIcon(symbolIcon(item(row)->data(symbolRole).toString(), 16,
                                      foregroundColor(Foreground::accent, this),
                                      palette().color(QPalette::HighlightedText)));
}

// The inset look's keyboard: each row is a stop of its own, entered at the near end.
void Sidebar::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (look_ != Look::inset || count() == 0) return;
    if (event->reason() == Qt::TabFocusReason) moveKeyboardRow(0);
    if (event->reason() == Qt::BacktabFocusReason) moveKeyboardRow(count() - 1);
}

bool Sidebar::focusNextPrevChild(bool next) {
    if (look_ == Look::inset && hasFocus() && currentRow() >= 0) {
        const int row = currentRow() + (next ? 1 : -1);
        if (row >= 0 && row < count()) {
            moveKeyboardRow(row);
            return true;
        }
    }
    return QListWidget::focusNextPrevChild(next);
}

void Sidebar::keyPressEvent(QKeyEvent* event) {
    if (look_ == Look::list) {
        QListWidget::keyPressEvent(event);
        return;
    }
    const bool reverse = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
        case Qt::Key_Space:
            event->accept();
            return;
        case Qt::Key_Up:
            focusNextPrevChild(false);
            return;
        case Qt::Key_Down:
            focusNextPrevChild(true);
            return;
        case Qt::Key_Left:
            focusNextPrevChild(reverse);
            return;
        case Qt::Key_Right:
            focusNextPrevChild(!reverse);
            return;
        default:
            // Anything else is for the window, as a button leaves it.
            event->ignore();
    }
}

void Sidebar::keyReleaseEvent(QKeyEvent* event) {
    if (look_ == Look::inset && event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
        currentRow() >= 0) {
        Q_EMIT picked(id(currentRow()));
        return;
    }
    QListWidget::keyReleaseEvent(event);
}

// The inset look's mouse: a row is picked by a press and a release on it, as a button is.
void Sidebar::mousePressEvent(QMouseEvent* event) {
    if (look_ == Look::list) {
        QListWidget::mousePressEvent(event);
        return;
    }
    pressedRow_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
    if (pressedRow_ >= 0) moveKeyboardRow(pressedRow_);
    event->setAccepted(pressedRow_ >= 0);
}

void Sidebar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (look_ == Look::list) {
        QListWidget::mouseDoubleClickEvent(event);
        return;
    }
    mousePressEvent(event);
}

void Sidebar::mouseMoveEvent(QMouseEvent* event) {
    if (look_ == Look::list) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    if (rowAt(event->position().toPoint()) >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    event->setAccepted(pressedRow_ >= 0);
}

void Sidebar::mouseReleaseEvent(QMouseEvent* event) {
    if (look_ == Look::list) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    const int pressed = pressedRow_;
    pressedRow_ = -1;
    if (event->button() != Qt::LeftButton || pressed < 0) {
        event->ignore();
        return;
    }
    if (!rowRect(pressed).contains(event->position().toPoint())) return;
    // The keyboard goes to the row clicked, as a click on the list look's row puts it there: left
    // on a control of the window (the sidebar's foot), the next key would act on that.
    moveKeyboardRow(pressed);
    setFocus(Qt::MouseFocusReason);
    Q_EMIT picked(id(pressed));
}

void showSectionPane(Sidebar& sidebar, QBoxLayout& body, QWidget* shown, QWidget* next) {
    if (shown) {
        sidebar.takeKeyboardFrom(shown);
        body.removeWidget(shown);
        shown->hide();
        shown->deleteLater();
    }
    body.addWidget(next, 1);
}

}  // namespace ordalux
