#pragma once

class QWidget;

namespace ordalux {

class AppController;
class EditChains;
class InstalledApplications;
class Prefs;
class SettingsModel;

// What a Layouts pane is built with. Panes read the model's snapshot, the stores and the live
// displays when they draw; every edit writes through the controller's store and then runs the
// matching edit chain.
struct LayoutsPaneContext {
    SettingsModel& model;
    AppController& controller;
    EditChains& chains;
    Prefs& prefs;
    // Names and icons of installed applications; null where none are known.
    InstalledApplications* applications = nullptr;
    // The Layouts window: the parent of the panes' confirmations.
    QWidget* window = nullptr;
};

}  // namespace ordalux
