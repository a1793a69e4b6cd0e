// A script that floods the program's actions on the session bus, to see how the program and its
// quit cope (bench/flood-actions.sh drives it against the real program).
//   bench_actions_flood CALLS [CLIENTS [SAVE_EVERY [SAVED_FILE [--give-up]]]]
// CLIENTS connections (default 1) share CALLS calls, each sending its share without waiting for
// any answer (as fast as the bus takes them): every SAVE_EVERY-th call (default 500; 0 is none)
// saves a scene named Flood-<client>-<call>, the others list every scene. Each client reads the
// answers as they come until every call has one (an answer, or the failure the bus or the program
// sent), then the counts are printed; the names of the saves answered as saved go to SAVED_FILE,
// one a line. With --give-up the calls give up after the bus library's default timeout (25 s)
// and each client leaves once all of its calls have an outcome, the answers late or not.

#include <poll.h>

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* floodBusName = "org.ordalux.Ordalux";
constexpr const char* floodObjectPath = "/org/ordalux/Ordalux";
constexpr const char* floodInterface = "org.ordalux.Actions";
// Long enough that no call gives up before the program answers it (without --give-up).
constexpr auto floodCallTimeout = std::chrono::hours(1);
constexpr int floodChunk = 256;

using FloodScene = sdbus::Struct<std::string, std::string, std::string>;

struct FloodTally {
    std::mutex lock;
    long answered = 0;
    std::map<std::string, long> failures;  // by error name
    std::vector<std::string> saved;

    void failed(const sdbus::Error& error) {
        std::lock_guard<std::mutex> guard(lock);
        ++failures[error.getName()];
    }
};

// Writes what the connection holds and reads what came, waiting at most `ms` for either.
bool floodTurn(sdbus::IConnection& connection, int ms) {
    const auto data = connection.getEventLoopPollData();
    pollfd p{data.fd, static_cast<short>(data.events), 0};
    poll(&p, 1, ms);
    try {
        while (connection.processPendingRequest()) {
        }
    } catch (const sdbus::Error&) {
        return false;  // the bus went away
    }
    return true;
}

void floodClient(int client, long calls, long saveEvery, bool giveUp, FloodTally& tally) {
    // Zero is the bus library's default.
    const std::chrono::microseconds timeout = giveUp ? std::chrono::microseconds::zero() : floodCallTimeout;
    auto connection = sdbus::createSessionBusConnection();
    auto proxy = sdbus::createProxy(*connection, floodBusName, floodObjectPath);
    long outstanding = 0;
    for (long call = 0; call < calls; ++call) {
        ++outstanding;
        if (saveEvery > 0 && call % saveEvery == saveEvery - 1) {
            const std::string name = "Flood-" + std::to_string(client) + "-" + std::to_string(call);
            proxy->callMethodAsync("SaveScene")
                .onInterface(floodInterface)
                .withTimeout(timeout)
                .withArguments(name)
                .uponReplyInvoke([&, name](const sdbus::Error* error, std::string answer, FloodScene) {
                    --outstanding;
                    if (error) return tally.failed(*error);
                    std::lock_guard<std::mutex> guard(tally.lock);
                    ++tally.answered;
                    if (answer == "Saved " + name) tally.saved.push_back(name);
                });
        } else {
            proxy->callMethodAsync("Scenes")
                .onInterface(floodInterface)
                .withTimeout(timeout)
                .withArguments(std::string())
                .uponReplyInvoke([&](const sdbus::Error* error, std::vector<FloodScene>) {
                    --outstanding;
                    if (error) return tally.failed(*error);
                    std::lock_guard<std::mutex> guard(tally.lock);
                    ++tally.answered;
                });
        }
        // The calls go out as fast as the bus takes them; answers are read meanwhile.
        if (call % floodChunk == floodChunk - 1)
            while (connection->getEventLoopPollData().events & POLLOUT)
                if (!floodTurn(*connection, 100)) return;
    }
    while (outstanding > 0)
        if (!floodTurn(*connection, 100)) return;
}

}  // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::atol(argv[1]) : 0;
    if (calls <= 0) {
        std::fprintf(stderr, "usage: %s CALLS [CLIENTS [SAVE_EVERY [SAVED_FILE [--give-up]]]]\n", argv[0]);
        return 2;
    }
    const int clients = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const long saveEvery = argc > 3 ? std::atol(argv[3]) : 500;
    const std::string savedFile = argc > 4 ? argv[4] : "";
    const bool giveUp = argc > 5 && std::strcmp(argv[5], "--give-up") == 0;

    FloodTally tally;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int client = 0; client < clients; ++client) {
        const long share = calls / clients + (client < calls % clients ? 1 : 0);
        threads.emplace_back([&, client, share] {
            try {
                floodClient(client, share, saveEvery, giveUp, tally);
            } catch (const sdbus::Error& error) {
                std::fprintf(stderr, "client %d: %s\n", client, error.what());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%ld calls from %d %s in %.1f s: %ld answered", calls, clients,
                clients == 1 ? "client" : "clients", took, tally.answered);
    for (const auto& [name, count] : tally.failures) std::printf(", %ld %s", count, name.c_str());
    std::printf(", %zu saves acknowledged%s\n", tally.saved.size(), giveUp ? " (gave up)" : "");
    if (!savedFile.empty()) {
        std::ofstream out(savedFile);
        for (const std::string& name : tally.saved) out << name << "\n";
    }
    return 0;
}
