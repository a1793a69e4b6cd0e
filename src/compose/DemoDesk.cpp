#include "compose/DemoDesk.h"

namespace ordalux {

DemoDesk DemoDesk::seed(SimWorld& world) {
    DemoDesk desk;
    desk.builtIn = world.display(Rect::make(0, 0, 1512, 982))
                       .name("Built-in Retina Display")
                       .builtin()
                       .edid(0x610, 0xA045, 1)
                       .visible(Rect::make(0, 25, 1512, 957))
                       .id();
    auto studio = world.display(Rect::make(1512, 0, 2560, 1440))
                      .name("Studio Display")
                      .edid(0x10AC, 0x12345, 77)
                      .visible(Rect::make(1512, 25, 2560, 1415));
    desk.studio = studio.model();

    world.ownApp("com.quorvane.ordalux.direct", "Ordalux");
    world.app("com.apple.finder", "Finder");
    world.app("com.example.mail", "Mail")
        .window("Inbox", Rect::make(1600, 50, 1200, 900))
        .window("Draft", Rect::make(2900, 100, 600, 700));
    world.app("com.example.editor", "Editor")
        .window("notes.txt", Rect::make(40, 60, 900, 700))
        .window("main.cpp", Rect::make(1700, 300, 1400, 1000));
    world.app("com.example.music", "Music").window("Library", Rect::make(3000, 900, 900, 500));
    return desk;
}

}  // namespace ordalux
