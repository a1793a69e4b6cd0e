#include "platform/linux/ActionCommand.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <tuple>

#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "platform/linux/DBusActionService.h"

namespace ordalux {

namespace ActionCommand {

namespace {

using SceneTuple = sdbus::Struct<std::string, std::string, std::string>;

constexpr const char* usage =
    "usage: ordalux action <verb> [arguments]\n"
    "Asks the running Ordalux to do one of its actions and prints its answer.\n"
    "  apply <scene name or id>  apply a saved scene\n"
    "  restore                   put the desk's windows back (or revert the active scene)\n"
    "  save [name]               save the current windows as a scene (numbered when no name)\n"
    "  stash                     stash the desk, or bring it back\n"
    "  scenes [text]             list the saved scenes (whose names contain the text)\n";

std::string joined(const std::vector<std::string>& args, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i > from) text += ' ';
        text += args[i];
    }
    return text;
}

class Client {
  public:
    explicit Client(const std::optional<std::string>& address)
        : connection_(address ? sdbus::createSessionBusConnectionWithAddress(*address)
                              : sdbus::createSessionBusConnection()),
          proxy_(sdbus::createProxy(*connection_, DBusActions::busName, DBusActions::objectPath)) {}

    template <class... Results, class... Args>
    void call(const std::string& method, std::tuple<Results&...> results, Args&&... args) {
        auto invoker = proxy_->callMethod(method);
        invoker.onInterface(DBusActions::interfaceName).withTimeout(std::chrono::seconds(callTimeoutSeconds));
        if constexpr (sizeof...(Args) > 0) invoker.withArguments(std::forward<Args>(args)...);
        std::apply([&](auto&... r) { invoker.storeResultsTo(r...); }, results);
    }

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> proxy_;
};

// The scene a name stands for: the one whose name it is (ignoring case and diacritics), else
// the only one whose name contains it. Nothing, with the reason written, when that is not one.
std::optional<std::string> resolveScene(Client& client, const std::string& given, std::ostream& err) {
    std::vector<SceneTuple> found;
    client.call("Scenes", std::tie(found), given);
    const std::string wanted = Text::folded(Text::trimmedOfWhiteSpace(given));
    std::vector<SceneTuple> exact;
    for (const auto& scene : found)
        if (Text::folded(scene.get<1>()) == wanted) exact.push_back(scene);
    if (exact.size() == 1) return exact.front().get<0>();
    if (exact.empty() && found.size() == 1) return found.front().get<0>();
    if (found.empty()) {
        err << "No saved scene is called \"" << given << "\".\n";
        return std::nullopt;
    }
    const auto& candidates = exact.empty() ? found : exact;
    err << "\"" << given << "\" could be several scenes; give one's id:\n";
    for (const auto& scene : candidates)
        err << "  " << scene.get<1>() << "\t" << scene.get<2>() << "\t" << scene.get<0>() << "\n";
    return std::nullopt;
}

int perform(Client& client, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string& verb = args[0];
    std::string answer;
    if (verb == "apply") {
        if (args.size() < 2) {
            err << usage;
            return misused;
        }
        const std::string given = joined(args, 1);
        std::optional<std::string> id;
        if (Uuid::fromString(given)) {
            id = given;
        } else {
            id = resolveScene(client, given, err);
            if (!id) return failed;
        }
        client.call("ApplyScene", std::tie(answer), *id);
    } else if (verb == "restore") {
        client.call("RestoreNow", std::tie(answer));
    } else if (verb == "save") {
        SceneTuple scene;
        client.call("SaveScene", std::tie(answer, scene), joined(args, 1));
    } else if (verb == "stash") {
        client.call("ToggleStash", std::tie(answer));
    } else if (verb == "scenes") {
        std::vector<SceneTuple> scenes;
        client.call("Scenes", std::tie(scenes), joined(args, 1));
        for (const auto& scene : scenes) out << scene.get<1>() << "\t" << scene.get<2>() << "\t" << scene.get<0>() << "\n";
        return succeeded;
    } else {
        err << "ordalux action: unknown verb \"" << verb << "\"\n" << usage;
        return misused;
    }
    out << answer << "\n";
    return succeeded;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::optional<std::string>& busAddress) {
    if (args.empty()) {
        err << usage;
        return misused;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        out << usage;
        return succeeded;
    }
    try {
        Client client(busAddress);
        return perform(client, args, out, err);
    } catch (const sdbus::Error& error) {
        const std::string& name = error.getName();
        if (name.rfind(DBusActions::errorPrefix, 0) == 0) {
            // The action's own failure: its text is what the user reads.
            err << error.getMessage() << "\n";
        } else if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
                   name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
            err << "Ordalux isn't running in this session.\n";
        } else {
            err << "ordalux action: " << name << ": " << error.getMessage() << "\n";
        }
        return failed;
    }
}

}  // namespace ActionCommand

int runActionCommand(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return ActionCommand::run(args, std::cout, std::cerr);
}

}  // namespace ordalux
