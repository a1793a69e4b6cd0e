#include "ui/layouts/DesksView.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include "app/editing/ConfirmationText.h"
#include "app/editing/Editor.h"
#include "app/layouts/DesksPaneModel.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Strings.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"
#include "ui/layouts/AppIcons.h"
#include "ui/layouts/DeskCanvasView.h"
#include "ui/layouts/LayoutsContext.h"

namespace ordalux {

namespace {

QString lastSeen(Date savedAt) {
    const QDateTime when = QDateTime::fromSecsSinceEpoch(unixSeconds(savedAt));
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(when.time(), QLocale::ShortFormat);
}

}  // namespace

void DeskNameField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onEscape) {
        onEscape();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DesksView::DesksView(LayoutsPaneContext& context, QWidget* parent)
    : QWidget(parent), context_(context), scroll_(new PaneScroll(this)) {
    setObjectName(QStringLiteral("desksPane"));
    modelConnection_ = context_.editor.refreshed.connect([this] { redraw(); });
    redraw();
}

Sheet* DesksView::forgetConfirmation() const { return confirmation_; }

void DesksView::redraw() {
    const auto kept = focusring::KeptFocus::liftFrom(scroll_->widget());
    QVBoxLayout* stack = scroll_->freshContent();
    stack->addWidget(new PaneTitle(QStringLiteral("Desks"),
                                   new StyledLabel(QStringLiteral("One desk per display setup"),
                                                   textFont(TextStyle::callout), Foreground::secondary)));
    stack->addWidget(makeCurrentDeskCard());
    auto* explanation = new StyledLabel(qs(DesksPaneModel::captureNote(context_.editor.keyNameStyle())),
                                        textFont(TextStyle::callout), Foreground::secondary);
    explanation->setWrapping(true);
    stack->addWidget(explanation);
    if (QWidget* others = makeOtherDesks()) stack->addWidget(others);
    stack->addStretch(1);
    if (field_) {
        field_->setFocus();
        field_->selectAll();
    } else if (backToRename_) {
        backToRename_ = false;
        focusring::give(scroll_->widget()->findChild<QWidget*>(QStringLiteral("renameDesk")));
    }
    kept.giveBackIn(scroll_->widget());
}

QWidget* DesksView::makeCurrentDeskCard() {
    Editor& editor = context_.editor;
    const std::string& configID = editor.currentConfigID();
    const Layout* current = DesksPaneModel::currentLayout(editor.layouts(), configID);
    const auto displays = editor.liveDisplays();

    auto* card = new SettingsCard;
    card->setObjectName(QStringLiteral("currentDeskCard"));

    // Header: one display symbol per display, the name (or its field) over the display line.
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 14, 14, 14);
    headerRow->setSpacing(10);
    auto* symbols = new QHBoxLayout;
    symbols->setSpacing(4);
    for (std::size_t i = 0; i < DesksPaneModel::displaySymbols(displays); ++i)
        symbols->addWidget(new SymbolView(QStringLiteral("display"), 16, Foreground::secondary));
    headerRow->addLayout(symbols);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    // The name and the rename field take the same height, so the header keeps its height when
    // the field opens and closes.
    const int nameHeight = DeskNameField().sizeHint().height();
    if (renaming_) {
        field_ = new DeskNameField;
        field_->setObjectName(QStringLiteral("deskNameField"));
        field_->setPlaceholderText(QStringLiteral("Desk name"));
        field_->setFixedSize(220, nameHeight);
        field_->setText(newName_);
        connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { newName_ = text; });
        connect(field_, &QLineEdit::returnPressed, this, [this] { commitRename(); });
        field_->onEscape = [this] { endRename(); };
        names->addWidget(field_);
    } else {
        field_ = nullptr;
        auto* name =
            new StyledLabel(qs(editor.deskName(configID)), textFont(TextStyle::body, QFont::DemiBold));
        name->setObjectName(QStringLiteral("deskName"));
        name->setTextFormat(Qt::PlainText);
        // A desk's name may be of any length (only the rename field cuts it): it ends in "…"
        // where the card is short of room, rather than widen the page past its view.
        name->setSingleLine(true, true);
        name->setFixedHeight(nameHeight);
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        names->addWidget(name);
    }
    auto* displayLine = new StyledLabel(qs(DesksPaneModel::displayLine(displays)),
                                        textFont(TextStyle::subheadline), Foreground::secondary);
    displayLine->setObjectName(QStringLiteral("displayLine"));
    displayLine->setSingleLine(true, true);
    names->addWidget(displayLine);
    headerRow->addLayout(names);
    headerRow->addStretch(1);
    card->addWidget(header);

    if (current) {
        auto* canvas =
            new DeskCanvasView({current->displays, current->windows, false}, context_.applications);
        canvas->setFixedHeight(320);
        card->addWidget(pad(canvas, QMargins(14, 0, 14, 0)));
    } else {
        auto* empty = new StyledLabel(QString::fromUtf8(DesksPaneModel::noLayoutText),
                                      textFont(TextStyle::callout), Foreground::tertiary);
        empty->setAlignment(Qt::AlignCenter);
        empty->setWrapping(true);
        empty->setMinimumHeight(120);
        card->addWidget(empty);
    }

    auto* footer = new QWidget;
    auto* footerStack = new QVBoxLayout(footer);
    footerStack->setContentsMargins(14, 14, 14, 14);
    footerStack->setSpacing(8);
    auto* actions = new QHBoxLayout;
    auto* count = new StyledLabel(qs(DesksPaneModel::windowCount(current)), textFont(TextStyle::callout),
                                  Foreground::secondary);
    count->setObjectName(QStringLiteral("windowCount"));
    actions->addWidget(count);
    actions->addStretch(1);
    auto* apply = new LinkButton(QStringLiteral("Apply"));
    apply->setObjectName(QStringLiteral("applyDesk"));
    connect(apply, &QAbstractButton::clicked, this, [this] { context_.editor.applyCurrentDesk(); });
    auto* rename = new LinkButton(QStringLiteral("Rename…"));
    rename->setObjectName(QStringLiteral("renameDesk"));
    connect(rename, &QAbstractButton::clicked, this, [this] { beginRename(); });
    auto* forgetButton = new LinkButton(QStringLiteral("Forget…"), LinkButton::Role::destructive);
    forgetButton->setObjectName(QStringLiteral("forgetCurrentDesk"));
    connect(forgetButton, &QAbstractButton::clicked, this,
            [this, forgetButton] { askToForgetCurrent(forgetButton); });
    actions->addWidget(apply);
    actions->addWidget(rename);
    actions->addWidget(forgetButton);
    footerStack->addLayout(actions);

    if (current) {
        const auto chips = DesksPaneModel::appChips(*current);
        auto* chipRow = new QHBoxLayout;
        chipRow->setSpacing(10);
        for (const auto& record : chips.chips) {
            auto* chip = new QHBoxLayout;
            chip->setSpacing(4);
            auto* icon = new QLabel;
            icon->setPixmap(applicationIcon(context_.applications, record.bundleID).pixmap(14, 14));
            chip->addWidget(icon);
            auto* name =
                new StyledLabel(qs(record.appName), textFont(TextStyle::subheadline), Foreground::secondary);
            name->setObjectName(QStringLiteral("appChip"));
            name->setTextFormat(Qt::PlainText);
            // Names are cut where eight of them are short of room: a row that held its width
            // would make the page wider than its view, which has no sideways scroll bar.
            name->setSingleLine(true, true);
            chip->addWidget(name);
            chipRow->addLayout(chip);
        }
        if (chips.overflow) {
            auto* more =
                new StyledLabel(qs(*chips.overflow), textFont(TextStyle::subheadline), Foreground::tertiary);
            more->setObjectName(QStringLiteral("appChipsOverflow"));
            chipRow->addWidget(more);
        }
        chipRow->addStretch(1);
        footerStack->addLayout(chipRow);
    }
    card->addWidget(footer);
    return card;
}

QWidget* DesksView::makeOtherDesks() {
    const auto others =
        DesksPaneModel::otherDesks(context_.editor.layouts(), context_.editor.currentConfigID());
    if (others.empty()) return nullptr;
    auto* group = new QWidget;
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->addWidget(pad(new GroupHeading(QStringLiteral("Other desks")), QMargins(0, 6, 0, 0)));
    auto* card = new SettingsCard;
    card->setObjectName(QStringLiteral("otherDesksCard"));
    for (std::size_t i = 0; i < others.size(); ++i) {
        const Layout& layout = others[i];
        auto* forgetButton = new LinkButton(QStringLiteral("Forget…"), LinkButton::Role::destructive);
        forgetButton->setObjectName(QStringLiteral("forgetOtherDesk"));
        connect(forgetButton, &QAbstractButton::clicked, this, [this, id = layout.configID] { forget(id); });
        auto* row = new SettingsRow(qs(layout.name),
                                    qs(DesksPaneModel::otherDeskSubtitle(
                                        layout, [](Date date) { return lastSeen(date).toStdString(); })),
                                    forgetButton);
        row->setObjectName(QStringLiteral("otherDesk"));
        // A name of any length ends in "…" before Forget….
        row->titleLabel()->setSingleLine(true);
        card->addWidget(row);
        if (i + 1 < others.size()) card->addWidget(cardInset(new Divider));
    }
    stack->addWidget(card);
    return group;
}

void DesksView::beginRename() {
    newName_ = qs(context_.editor.currentDeskName());
    renaming_ = true;
    redraw();
}

void DesksView::commitRename() {
    backToRename_ = field_ && field_->hasFocus();
    renaming_ = false;
    // A rename's refresh redraws the pane, the field gone.
    if (!context_.editor.renameCurrentDesk(newName_.toStdString())) redraw();
}

void DesksView::endRename() {
    backToRename_ = field_ && field_->hasFocus();
    renaming_ = false;
    redraw();
}

void DesksView::askToForgetCurrent(QWidget* opener) {
    if (confirmation_) return;
    QPointer<DesksView> self(this);
    confirmation_ = confirmDestructive(
        context_.window ? context_.window : window(), QString::fromUtf8(forgetDeskQuestion.title),
        QString::fromUtf8(forgetDeskQuestion.message), QString::fromUtf8(forgetDeskQuestion.action), [self] {
            // The desk in front of the user when the button is pressed.
            if (self) self->forget(self->context_.editor.currentConfigID());
        });
    confirmation_->returnFocusTo(opener, this);
}

void DesksView::forget(const std::string& configID) { context_.editor.forgetDesk(configID); }

}  // namespace ordalux
