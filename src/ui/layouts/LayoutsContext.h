#pragma once

class QWidget;

namespace ordalux {

class Editor;
class InstalledApplications;
class Prefs;

// What a Layouts pane is built with. Panes read the editor's snapshot and its reads of the
// running program when they draw; every edit is one of the editor's verbs.
struct LayoutsPaneContext {
    Editor& editor;
    Prefs& prefs;
    // Names and icons of installed applications; null where none are known.
    InstalledApplications* applications = nullptr;
    // The Layouts window: the parent of the panes' confirmations.
    QWidget* window = nullptr;
};

}  // namespace ordalux
