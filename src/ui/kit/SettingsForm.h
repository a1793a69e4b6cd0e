#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace ordalux {

class SettingsCard;
class SettingsRow;
class ToggleSwitch;

// A settings pane's body: a leading-aligned vertical stack with 14 between its elements,
// headed by its PaneTitle. Group headings get 6 more above them.
class SettingsPaneStack : public QWidget {
    Q_OBJECT
  public:
    explicit SettingsPaneStack(QWidget* parent = nullptr);
    void add(QWidget* element);
    // A GroupHeading with 6 of space above it.
    void addHeading(const QString& text);
    // A card holding the rows with an inset divider after every row but the last.
    SettingsCard* addCard(const std::vector<QWidget*>& rows);
    QVBoxLayout* stackLayout() const { return layout_; }

  private:
    QVBoxLayout* layout_;
};

// A card holding the rows, an inset divider after every row but the last.
SettingsCard* settingsCard(const std::vector<QWidget*>& rows);

// A SettingsRow whose trailing control is a small switch showing `isOn`; flipping it calls
// `onChange` with the new value. The switch is the row's child named "rowSwitch".
SettingsRow* switchRow(const QString& title, std::optional<QString> subtitle, bool isOn,
                       std::function<void(bool)> onChange);
// The switch of a row made by switchRow.
ToggleSwitch* rowSwitch(QWidget* row);

}  // namespace ordalux
