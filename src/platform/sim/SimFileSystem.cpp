#include "platform/sim/SimFileSystem.h"

namespace ordalux {

namespace {

constexpr const char* noSuchFile = "No such file or directory";
constexpr const char* fileExists = "File exists";

bool isAtOrUnder(const std::string& candidate, const std::string& path) {
    return candidate == path ||
           (candidate.size() > path.size() && candidate.starts_with(path) && candidate[path.size()] == '/');
}

std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// Appends "/" and the part; built by appending, as g++ 12 at -O2 warns falsely (-Wrestrict) on
// `"/" + std::string`.
void appendComponent(std::string& path, const std::string& part) {
    path += '/';
    path += part;
}

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

bool SimFileSystem::exists(const std::string& path) { return path == "/" || nodes_.contains(path); }

bool SimFileSystem::parentExists(const std::string& path) const {
    const std::string parent = parentOf(path);
    if (parent == "/") return true;
    auto found = nodes_.find(parent);
    return found != nodes_.end() && found->second.folder;
}

std::optional<std::string> SimFileSystem::injected(Op op, const std::string& path) {
    auto found = failures_.find({op, path});
    if (found == failures_.end()) return std::nullopt;
    std::string description = found->second;
    failures_.erase(found);
    return description;
}

std::optional<std::string> SimFileSystem::record(Op op, std::string path, std::string to,
                                                 std::optional<std::string> error) {
    journal_.push_back({loop_.now(), op, std::move(path), std::move(to), error});
    return error;
}

std::optional<std::string> SimFileSystem::removeItem(const std::string& path) {
    if (auto error = injected(Op::remove, path)) return record(Op::remove, path, {}, error);
    if (!exists(path)) return record(Op::remove, path, {}, noSuchFile);
    std::erase_if(nodes_, [&](const auto& node) { return isAtOrUnder(node.first, path); });
    return record(Op::remove, path, {}, std::nullopt);
}

std::optional<std::string> SimFileSystem::copyItem(const std::string& from, const std::string& to) {
    if (auto error = injected(Op::copy, from)) return record(Op::copy, from, to, error);
    if (!nodes_.contains(from) || !parentExists(to)) return record(Op::copy, from, to, noSuchFile);
    if (exists(to)) return record(Op::copy, from, to, fileExists);
    std::map<std::string, Node> copies;
    for (const auto& [path, node] : nodes_)
        if (isAtOrUnder(path, from)) copies[to + path.substr(from.size())] = node;
    nodes_.insert(copies.begin(), copies.end());
    return record(Op::copy, from, to, std::nullopt);
}

std::optional<std::string> SimFileSystem::moveItem(const std::string& from, const std::string& to) {
    if (auto error = injected(Op::move, from)) return record(Op::move, from, to, error);
    if (!nodes_.contains(from) || !parentExists(to)) return record(Op::move, from, to, noSuchFile);
    if (exists(to)) return record(Op::move, from, to, fileExists);
    std::map<std::string, Node> moved;
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        if (isAtOrUnder(it->first, from)) {
            moved[to + it->first.substr(from.size())] = it->second;
            it = nodes_.erase(it);
        } else {
            ++it;
        }
    }
    nodes_.insert(moved.begin(), moved.end());
    return record(Op::move, from, to, std::nullopt);
}

std::optional<std::string> SimFileSystem::canonicalPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    std::vector<std::string> pending = components(path);
    std::vector<std::string> resolved;
    int hops = 0;
    while (!pending.empty()) {
        std::string part = pending.front();
        pending.erase(pending.begin());
        if (part == ".") continue;
        if (part == "..") {
            if (!resolved.empty()) resolved.pop_back();
            continue;
        }
        resolved.push_back(part);
        std::string current;
        for (const auto& p : resolved) appendComponent(current, p);
        if (auto link = links_.find(current); link != links_.end()) {
            if (++hops > 32) return std::nullopt;
            auto target = components(link->second);
            pending.insert(pending.begin(), target.begin(), target.end());
            resolved.clear();
        }
    }
    if (resolved.empty()) return std::string(1, '/');
    std::string result;
    for (const auto& p : resolved) appendComponent(result, p);
    if (!exists(result)) return std::nullopt;
    return result;
}

void SimFileSystem::releaseFromQuarantine(const std::string& path) {
    record(Op::quarantine, path, {}, std::nullopt);
}

void SimFileSystem::addFolder(const std::string& path) {
    std::string current;
    for (const auto& part : components(path)) {
        appendComponent(current, part);
        nodes_.emplace(current, Node{true, {}});
    }
}

void SimFileSystem::addFile(const std::string& path, std::string content) {
    addFolder(parentOf(path));
    nodes_[path] = Node{false, std::move(content)};
}

void SimFileSystem::addBundle(const std::string& path, const std::string& version) {
    addFolder(path);
    addFile(path + "/Contents/MacOS/Ordalux", "Ordalux " + version);
}

void SimFileSystem::addLink(const std::string& path, const std::string& target) { links_[path] = target; }

void SimFileSystem::failNext(Op op, const std::string& path, std::string description) {
    failures_[{op, path}] = std::move(description);
}

std::optional<std::string> SimFileSystem::content(const std::string& path) const {
    auto found = nodes_.find(path);
    if (found == nodes_.end() || found->second.folder) return std::nullopt;
    return found->second.content;
}

std::optional<std::string> SimFileSystem::bundleVersion(const std::string& path) const {
    auto text = content(path + "/Contents/MacOS/Ordalux");
    if (!text || !text->starts_with("Ordalux ")) return std::nullopt;
    return text->substr(8);
}

std::vector<std::string> SimFileSystem::tree(const std::string& path) const {
    std::vector<std::string> paths;
    for (const auto& [p, node] : nodes_)
        if (isAtOrUnder(p, path)) paths.push_back(p);
    return paths;
}

}  // namespace ordalux
