// Restoring 50 real windows on a headless X server (Xvfb with Openbox), against the floor:
// the same moves sent straight through xcb, each waited for until its configure notification
// arrives. Ten test-client processes own five windows each. Skipped where no X server can be
// started.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchHome.h"
#include "core/async/ManualMainLoop.h"
#include "core/base/AppLog.h"
#include "core/base/Paths.h"
#include "core/store/AppRuleStore.h"
#include "engine/windows/AXWindow.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/RestoreEngine.h"
#include "engine/windows/WindowSnapshotter.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/XServerSupport.h"  // the tests' X server and client

namespace ordalux {
namespace {

constexpr int appCount = 10;
constexpr int windowsPerApp = 5;

// The desk: the server, fifty windows, the backend, and two arrangements of the windows.
struct Desk {
    BenchHome home;
    ManualMainLoop loop;
    x11test::XServer* server = nullptr;
    std::vector<x11test::TestClient> clients;
    std::unique_ptr<X11Platform> x11;
    Layout layouts[2];  // as placed, and moved right and down (and larger)
    std::string error;

    Desk() {
        server = x11test::XServer::shared(true, &error);
        if (!server) return;
        for (int a = 0; a < appCount; ++a) {
            std::vector<x11test::WindowPlan> plans;
            for (int w = 0; w < windowsPerApp; ++w)
                plans.emplace_back("Document " + std::to_string(w), 30 + 250 * w, 30 + 85 * a, 200, 150);
            auto client = x11test::startClient(
                *server, plans, "bench-app" + std::to_string(a) + ",BenchApp" + std::to_string(a));
            if (!client) {
                error = "the test client did not start";
                return;
            }
            clients.push_back(std::move(*client));
        }
        x11 = makeX11Platform(loop, server->display(), &error);
        if (!x11) return;
        const auto displays = DisplayWatcher::currentDisplays(x11->displays());
        for (Layout& layout : layouts) {
            layout.configID = "bench";
            layout.name = "Desk";
            layout.layoutName = "Default";
            layout.displays = displays;
        }
        for (const auto& r : WindowSnapshotter::snapshot(x11->platform(), displays)) {
            if (r.bundleID.rfind("BenchApp", 0) != 0) continue;
            layouts[0].windows.push_back(r);
            WindowRecord moved = r;
            moved.frame = Rect::make(r.frame.minX() + 60, r.frame.minY() + 10, r.frame.width() + 30,
                                     r.frame.height() + 20);
            layouts[1].windows.push_back(moved);
        }
        if (layouts[0].windows.size() != appCount * windowsPerApp) error = "not every window was learned";
    }
};

Desk& desk() {
    static Desk instance;
    return instance;
}

void runRestore(benchmark::State& state, bool withSize, bool animated) {
    Desk& d = desk();
    if (!d.error.empty()) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    auto engine = RestoreEngine::create(d.x11->platform(), nullptr);
    engine->animationEnabled = [animated] { return animated; };
    // Start from the first arrangement, sizes included.
    engine->apply(d.layouts[0], true, false, false);
    std::size_t i = 1;
    for (auto _ : state) {
        RestoreReport report = engine->apply(d.layouts[i++ % 2], withSize, false, true);
        if (report.restored != appCount * windowsPerApp)
            state.SkipWithError(("not every window landed: " + report.summary()).c_str());
    }
    state.counters["windows"] = appCount * windowsPerApp;
}

// The automatic restore after a display change: positions only, undo snapshot, no glide.
void BM_X11Restore50Windows(benchmark::State& state) { runRestore(state, false, false); }
// Positions and sizes.
void BM_X11Restore50WindowsWithSize(benchmark::State& state) { runRestore(state, true, false); }
// With the glide: its frames of real writes; its sleeps pass on the virtual clock.
void BM_X11Restore50WindowsGliding(benchmark::State& state) { runRestore(state, false, true); }

// The floor: each window moved by one request straight to the window manager, waited for
// until its configure notification arrives.
void runFloor(benchmark::State& state, bool withSize) {
    Desk& d = desk();
    if (!d.error.empty()) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    xcb_connection_t* c = xcb_connect(d.server->display().c_str(), nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char* name = "_NET_MOVERESIZE_WINDOW";
    auto atomReply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t moveResize = atomReply->atom;
    std::free(atomReply);
    std::vector<xcb_window_t> windows;
    for (const auto& client : d.clients)
        for (unsigned w : client.windows) {
            windows.push_back(w);
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        }
    auto moveAndWait = [&](xcb_window_t w, int x, int y, int width, int height) -> bool {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = moveResize;
        m.data.data32[0] = 1 | (1u << 8) | (1u << 9) | (withSize ? (1u << 10) | (1u << 11) : 0) | (2u << 12);
        m.data.data32[1] = static_cast<std::uint32_t>(x);
        m.data.data32[2] = static_cast<std::uint32_t>(y);
        m.data.data32[3] = static_cast<std::uint32_t>(width);
        m.data.data32[4] = static_cast<std::uint32_t>(height);
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(c);
        // A request that changes nothing gets no answer: give up on it after a while.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < deadline) {
            xcb_generic_event_t* e = xcb_poll_for_event(c);
            if (!e) {
                pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&pfd, 1, 10);
                continue;
            }
            const bool done = (e->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY &&
                              reinterpret_cast<xcb_configure_notify_event_t*>(e)->window == w;
            std::free(e);
            if (done) return true;
        }
        return false;
    };
    auto arrange = [&](int shift) {
        const int grow = withSize && shift ? 30 : 0;
        bool allAnswered = true;
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const int a = static_cast<int>(k) / windowsPerApp, w = static_cast<int>(k) % windowsPerApp;
            allAnswered &= moveAndWait(windows[k], 30 + 250 * w + shift, 30 + 85 * a + shift / 6, 200 + grow,
                                       150 + grow);
        }
        return allAnswered;
    };
    arrange(0);
    std::size_t i = 0;
    for (auto _ : state) {
        if (!arrange((i++ % 2) ? 0 : 60)) state.SkipWithError("a move was not answered");
    }
    state.counters["windows"] = static_cast<double>(windows.size());
    xcb_disconnect(c);
}

void BM_X11Floor50Moves(benchmark::State& state) { runFloor(state, false); }
void BM_X11Floor50MoveResizes(benchmark::State& state) { runFloor(state, true); }

BENCHMARK(BM_X11Floor50Moves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_X11Floor50MoveResizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_X11Restore50Windows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_X11Restore50WindowsWithSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_X11Restore50WindowsGliding)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ordalux

BENCHMARK_MAIN();
