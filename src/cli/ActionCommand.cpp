#include "cli/ActionCommand.h"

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

// A name as one line of a terminal: control characters written as escapes, so a line feed
// cannot split a scene's line and nothing reaches the terminal as a command.
std::string visible(const std::string& text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // The C1 controls (U+0080 to U+009F), which some terminals obey too.
            const auto code = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += hex[code >> 4];
            out += hex[code & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// One scene as a line: name, desk and id, separated by tabs.
std::string line(const SceneTuple& scene) {
    return visible(scene.get<1>()) + "\t" + visible(scene.get<2>()) + "\t" + visible(scene.get<0>());
}

bool knownVerb(const std::string& verb) {
    return verb == "apply" || verb == "restore" || verb == "save" || verb == "stash" || verb == "scenes";
}

// What is wrong with the arguments before anything is asked of the program; nothing when
// they can be sent.
std::optional<std::string> misuse(const std::vector<std::string>& args) {
    const std::string& verb = args[0];
    if (!knownVerb(verb)) return "unknown verb \"" + visible(verb) + "\"";
    const std::string rest = joined(args, 1);
    // A blank name (an unset variable in a script) must not stand for "the only scene".
    if (verb == "apply" && Text::trimmedOfWhiteSpace(rest).empty()) return "apply needs a scene name or id";
    if (rest.size() > DBusActions::maxTextBytes)
        return "the text after \"" + verb + "\" is longer than " + std::to_string(DBusActions::maxTextBytes) +
               " bytes";
    return std::nullopt;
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
        err << "No saved scene is called \"" << visible(given) << "\".\n";
        return std::nullopt;
    }
    const auto& candidates = exact.empty() ? found : exact;
    err << "\"" << visible(given) << "\" could be several scenes; give one's id:\n";
    for (const auto& scene : candidates) err << "  " << line(scene) << "\n";
    return std::nullopt;
}

int perform(Client& client, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string& verb = args[0];
    std::string answer;
    if (verb == "apply") {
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
        const std::string query = joined(args, 1);
        client.call("Scenes", std::tie(scenes), query);
        if (scenes.empty()) {
            if (Text::trimmedOfWhiteSpace(query).empty())
                out << "No scenes are saved.\n";
            else
                out << "No saved scene's name contains \"" << visible(query) << "\".\n";
        }
        for (const auto& scene : scenes) out << line(scene) << "\n";
        return succeeded;
    }
    // The answer may carry a scene's name.
    out << visible(answer) << "\n";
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
    if (auto problem = misuse(args)) {
        err << "ordalux action: " << *problem << "\n" << usage;
        return misused;
    }
    std::unique_ptr<Client> client;
    try {
        client = std::make_unique<Client>(busAddress);
    } catch (const sdbus::Error& error) {
        // Outside a desktop session (an SSH login, a container) there is no bus to ask.
        err << "ordalux action: there is no session bus, so Ordalux cannot be reached.\n";
        return failed;
    }
    try {
        return perform(*client, args, out, err);
    } catch (const sdbus::Error& error) {
        const std::string& name = error.getName();
        if (name.rfind(DBusActions::errorPrefix, 0) == 0) {
            // The action's own failure: its text is what the user reads.
            err << error.getMessage() << "\n";
        } else if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
                   name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
            err << "Ordalux isn't running in this session.\n";
        } else if (name == DBusActions::invalidArgsError) {
            err << "ordalux action: " << error.getMessage() << "\n";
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
