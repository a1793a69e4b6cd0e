#include "ui/layouts/PresetGalleryView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/editing/Editor.h"
#include "app/layouts/PresetEnvironment.h"
#include "app/layouts/PresetGallery.h"
#include "core/model/OwnSurfaces.h"
#include "core/presets/PresetCatalog.h"
#include "ui/kit/Brand.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Strings.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"
#include "ui/layouts/LayoutsContext.h"

namespace ordalux {

namespace {

// Stamps the preset, then hands the scene over for customising or applies it at once.
void finishPick(LayoutsPaneContext& context, const PresetGalleryView::OnCustomize& onCustomize,
                const ScenePreset& preset, const std::map<std::string, std::string>& assignments,
                bool customize) {
    const auto scene = context.editor.stampPreset(preset, assignments);
    if (!scene) return;
    if (customize) {
        if (onCustomize) onCustomize(*scene);
        return;
    }
    context.editor.applyScene(scene->id);
}

StyledLabel* roleLabel(const std::string& role) {
    auto* label = new StyledLabel(qs(role), textFont(TextStyle::callout));
    label->setFixedWidth(110);
    return label;
}

// The preview and the gap sheet: a column 380 wide with its rows 14 apart, the button row
// included, and 20 of margin on every side.
Sheet* presetSheet(QWidget* window, const char* name) {
    auto* sheet = new Sheet(window);
    sheet->setObjectName(QLatin1String(name));
    sheet->setSheetWidth(380);
    sheet->setColumn(14, QMargins(20, 20, 20, 20));
    return sheet;
}

// Shows a preset sheet as tall as its content at its width. With a wrapped label the layout's
// summed minimum would hold it taller: it counts the label at the height of the narrower
// column its size hint guesses, and the room left over would spread between the rows.
void presentFitted(Sheet* sheet) {
    if (const QLayout* column = sheet->layout(); column && column->hasHeightForWidth())
        sheet->setFixedHeight(column->totalHeightForWidth(sheet->minimumWidth()));
    sheet->present();
}

// Where the keyboard goes after a sheet of the gallery.
struct SheetReturn {
    QPointer<QWidget> card;
    QPointer<QWidget> part;
    std::function<QWidget*()> standIn;
    void setOn(Sheet* sheet) const {
        if (part) sheet->returnFocusTo(card, part, standIn);
    }
};

void pickPreset(LayoutsPaneContext& context, const PresetGalleryView::OnCustomize& onCustomize,
                const ScenePreset& preset, bool customize, const SheetReturn& back);

}  // namespace

PresetThumbnail::PresetThumbnail(ScenePreset preset, QSize size, QWidget* parent)
    : QWidget(parent), preset_(std::move(preset)) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PresetThumbnail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(rect());
    if (!preset_.isDualMonitor()) {
        paintOutline(p, all, false);
        return;
    }
    const qreal half = (all.width() - 4) / 2;
    paintOutline(p, QRectF(all.left(), all.top(), half, all.height()), false);
    paintOutline(p, QRectF(all.left() + half + 4, all.top(), half, all.height()), true);
}

void PresetThumbnail::paintOutline(QPainter& p, const QRectF& outline, bool secondDisplays) {
    QPainterPath shape;
    shape.addRoundedRect(outline.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(shape, primaryAt(0.05, this));
    p.strokePath(shape, QPen(primaryAt(0.15, this), 1));
    const QColor accent = brand::accent();
    for (const auto& slot : preset_.slots) {
        if ((slot.displayIndex > 0) != secondDisplays) continue;
        const Rect tile = PresetGallery::thumbnailTile(slot, Size{outline.width(), outline.height()});
        QColor fill = accent;
        fill.setAlphaF(slot.isOptional ? 0.25 : 0.45);
        QPainterPath cell;
        cell.addRoundedRect(QRectF(outline.left() + tile.origin.x, outline.top() + tile.origin.y,
                                   tile.width(), tile.height()),
                            2, 2);
        p.fillPath(cell, fill);
    }
}

PresetCard::PresetCard(const ScenePreset& preset, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("presetCard"));
    setText(qs(preset.name));
    setAccessibleName(text());
    setToolTip(qs(preset.blurb));
    setProperty("symbol", qs(preset.symbol));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    column->addWidget(new PresetThumbnail(preset, QSize(116, 66)));
    column->addSpacing(QFontMetrics(textFont(TextStyle::callout, QFont::Medium)).height());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QSize PresetCard::sizeHint() const {
    return {8 + 116 + 8, 8 + 66 + 6 + QFontMetrics(textFont(TextStyle::callout, QFont::Medium)).height() + 8};
}

void PresetCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    p.strokePath(shape, QPen(primaryAt(0.15, this), 1));
    const QFont nameFont = textFont(TextStyle::callout, QFont::Medium);
    const qreal lineHeight = QFontMetricsF(nameFont).height();
    const QRectF line(8, 8 + 66 + 6, width() - 16, lineHeight);
    drawSymbol(p, property("symbol").toString(), QRectF(line.left(), line.center().y() - 5, 10, 10),
               brand::accent(), 1.0);
    p.setFont(nameFont);
    p.setPen(foregroundColor(Foreground::primary, this));
    const QRectF nameRect = line.adjusted(10 + 4, 0, 0, 0);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(nameFont).elidedText(text(), Qt::ElideRight, nameRect.width()));
}

PresetGalleryView::PresetGalleryView(LayoutsPaneContext& context, OnCustomize onCustomize, QWidget* parent)
    : QWidget(parent), context_(context), onCustomize_(std::move(onCustomize)) {
    setObjectName(QStringLiteral("presetGallery"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new StyledLabel(QStringLiteral("Presets"),
                                      textFont(TextStyle::footnote, QFont::DemiBold), Foreground::secondary));
    auto* strip = new HorizontalStrip;
    strip->setObjectName(QStringLiteral("presetStrip"));
    auto* row = new QWidget;
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 1, 0, 1);
    cards->setSpacing(10);
    std::size_t displayCount = 0;
    displayCount = context_.editor.liveDisplays().size();
    for (const auto& preset : PresetGallery::visiblePresets(PresetCatalog::all(), displayCount)) {
        auto* card = new PresetCard(preset);
        card->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(card, &QAbstractButton::clicked, this, [this, card, preset] { preview(preset, card); });
        connect(card, &QWidget::customContextMenuRequested, this, [this, card, preset](const QPoint& at) {
            // Not a nested event loop: a refresh meanwhile may rebuild the pane, and the menu
            // goes with its card. The pick runs after the menu has closed.
            auto* menu = new QMenu(card);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<PresetGalleryView> self(this);
            for (const bool customize : {false, true}) {
                QAction* item = menu->addAction(customize ? QStringLiteral("Customize first…")
                                                          : QStringLiteral("Apply now"));
                connect(item, &QAction::triggered, menu, [self, card, preset, customize] {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, card = QPointer<QWidget>(card), preset, customize] {
                            if (self) self->pick(preset, customize, card);
                        },
                        Qt::QueuedConnection);
                });
            }
            menu->popup(card->mapToGlobal(at));
        });
        cards_.push_back(card);
        cards->addWidget(card);
    }
    cards->addStretch(1);
    strip->holdRow(row);
    column->addWidget(strip);
}

namespace {

// Resolves the roles, asks for the required open ones in the gap sheet, then finishes. Needs
// nothing of the gallery, which a refresh may have rebuilt meanwhile.
void pickPreset(LayoutsPaneContext& context, const PresetGalleryView::OnCustomize& onCustomize,
                const ScenePreset& preset, bool customize, const SheetReturn& back) {
    if (!context.applications || !context.window) return;
    PresetEnvironment environment(*context.applications, context.editor.workspace());
    const auto chosen = PresetGallery::pick(preset, environment);
    if (!chosen.needsGapSheet) {
        finishPick(context, onCustomize, preset, chosen.resolution.assignments, customize);
        return;
    }
    // The gap sheet: one picker per open role; "Continue" once every required one has an app.
    LayoutsPaneContext* shared = &context;
    auto* sheet = presetSheet(context.window, "gapSheet");
    sheet->contentLayout()->addWidget(new StyledLabel(qs(PresetGallery::gapSheetTitle(preset)),
                                                      textFont(TextStyle::title3, QFont::DemiBold)));
    sheet->contentLayout()->addWidget(new StyledLabel(QString::fromUtf8(PresetGallery::gapSheetPrompt),
                                                      textFont(TextStyle::callout), Foreground::secondary));
    const auto apps = PresetGallery::selectableApps(environment.installedRegularApps(),
                                                    PresetGallery::excluded(chosen.resolution.assignments));
    auto picks = std::make_shared<std::map<std::string, std::string>>();
    QPushButton* cancel = sheet->addButton(QStringLiteral("Cancel"), Sheet::ButtonRole::cancel);
    QPushButton* next = sheet->addButton(QStringLiteral("Continue"), Sheet::ButtonRole::confirm);
    next->setObjectName(QStringLiteral("continueButton"));
    sheet->setDefaultButton(next);
    const auto gaps = chosen.resolution.gaps;
    auto update = [next, gaps, picks] { next->setEnabled(PresetGallery::requiredFilled(gaps, *picks)); };
    for (const auto& slot : gaps) {
        auto* row = new QHBoxLayout;
        row->addWidget(roleLabel(slot.role));
        auto* choice = new QComboBox;
        choice->setObjectName(QStringLiteral("gapChoice"));
        choice->setAccessibleName(qs(slot.role));
        choice->addItem(qs(PresetGallery::noChoiceTitle(slot)), QString());
        for (const auto& app : apps) choice->addItem(qs(app.name), qs(app.bundleID));
        QObject::connect(choice, &QComboBox::currentIndexChanged, sheet,
                         [choice, role = slot.role, picks, update](int) {
                             (*picks)[role] = choice->currentData().toString().toStdString();
                             update();
                         });
        row->addWidget(choice, 1);
        sheet->contentLayout()->addLayout(row);
    }
    update();
    // The buttons were made before the pickers above them: Tab goes down the sheet.
    const auto choices = sheet->findChildren<QComboBox*>();
    focusring::tabBefore(std::vector<QWidget*>(choices.begin(), choices.end()), cancel);
    sheet->onAccepted = [shared, onCustomize, preset, assignments = chosen.resolution.assignments, picks,
                         customize] {
        finishPick(*shared, onCustomize, preset, PresetGallery::finishPicks(assignments, *picks), customize);
    };
    back.setOn(sheet);
    presentFitted(sheet);
}

}  // namespace

void PresetGalleryView::pick(const ScenePreset& preset, bool customize, QWidget* card) {
    pickPreset(context_, onCustomize_, preset, customize, SheetReturn{card, part_, standIn_});
}

void PresetGalleryView::setSheetsReturnTo(QWidget* part, std::function<QWidget*()> standIn) {
    part_ = part;
    standIn_ = std::move(standIn);
}

void PresetGalleryView::preview(const ScenePreset& preset, QWidget* card) {
    auto* sheet = presetSheet(context_.window ? context_.window : window(), "previewSheet");
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto* symbol = new SymbolView(qs(preset.symbol), 16, Foreground::accent);
    heading->addWidget(symbol);
    heading->addWidget(new StyledLabel(qs(preset.name), textFont(TextStyle::title3, QFont::DemiBold)));
    heading->addStretch(1);
    sheet->contentLayout()->addLayout(heading);
    auto* blurb = new StyledLabel(qs(preset.blurb), textFont(TextStyle::callout), Foreground::secondary);
    blurb->setWrapping(true);
    sheet->contentLayout()->addWidget(blurb);
    sheet->contentLayout()->addWidget(new PresetThumbnail(preset, QSize(340, 190)));
    if (context_.applications) {
        // The roles are one row of the sheet, 6 apart among themselves.
        auto* roles = new QVBoxLayout;
        roles->setSpacing(6);
        PresetEnvironment environment(*context_.applications, context_.editor.workspace());
        for (const auto& slot : preset.slots) {
            auto* row = new QHBoxLayout;
            row->addWidget(roleLabel(slot.role));
            row->addWidget(new StyledLabel(qs(PresetGallery::previewLabel(preset, slot, environment)),
                                           textFont(TextStyle::callout), Foreground::secondary),
                           1);
            roles->addLayout(row);
        }
        sheet->contentLayout()->addLayout(roles);
    }
    sheet->addButton(QStringLiteral("Cancel"), Sheet::ButtonRole::cancel);
    QPushButton* customize = sheet->addButton(QStringLiteral("Customize…"), Sheet::ButtonRole::confirm);
    customize->setObjectName(QStringLiteral("customizeButton"));
    QPushButton* apply = sheet->addButton(QStringLiteral("Apply"), Sheet::ButtonRole::confirm);
    apply->setObjectName(QStringLiteral("applyButton"));
    sheet->setDefaultButton(apply);
    // Which button accepted; the pick runs after the sheet has gone (Sheet queues the handler),
    // so a gap sheet can follow it.
    auto customizing = std::make_shared<bool>(false);
    connect(customize, &QPushButton::clicked, sheet, [customizing] { *customizing = true; });
    LayoutsPaneContext* context = &context_;
    const SheetReturn back{card, part_, standIn_};
    back.setOn(sheet);
    // The gap sheet that may follow returns the keyboard as this one would have.
    sheet->onAccepted = [context, onCustomize = onCustomize_, preset, customizing, back] {
        pickPreset(*context, onCustomize, preset, *customizing, back);
    };
    presentFitted(sheet);
}

}  // namespace ordalux
