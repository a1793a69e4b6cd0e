#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/FileOperations.h"
#include "platform/ProcessRunner.h"

namespace ordalux {

// A small simulated file system of folders and files by absolute path, with symbolic links,
// failures that a test sets per operation and path, and a journal of every operation.
class SimFileSystem final : public FileOperations {
  public:
    enum class Op { remove, copy, move, quarantine };
    struct Entry {
        Duration time{0};
        Op op = Op::remove;
        std::string path;
        std::string to;  // for copy and move
        std::optional<std::string> error;
        bool operator==(const Entry&) const = default;
    };

    explicit SimFileSystem(MainLoop& loop) : loop_(loop) {}
    SimFileSystem(const SimFileSystem&) = delete;
    SimFileSystem& operator=(const SimFileSystem&) = delete;

    bool exists(const std::string& path) override;
    std::optional<std::string> removeItem(const std::string& path) override;
    std::optional<std::string> copyItem(const std::string& from, const std::string& to) override;
    std::optional<std::string> moveItem(const std::string& from, const std::string& to) override;
    std::optional<std::string> canonicalPath(const std::string& path) override;
    void releaseFromQuarantine(const std::string& path) override;

    // A folder (and the folders above it).
    void addFolder(const std::string& path);
    // A file with its content (and the folders above it).
    void addFile(const std::string& path, std::string content);
    // An application bundle: the folder with one executable inside, whose content names it.
    void addBundle(const std::string& path, const std::string& version);
    // `path` is a symbolic link to `target` (absolute).
    void addLink(const std::string& path, const std::string& target);
    // The next `op` on exactly `path` (the source for copy and move) fails with `description`.
    void failNext(Op op, const std::string& path, std::string description);

    // The content of a file, nothing when there is none.
    std::optional<std::string> content(const std::string& path) const;
    // The version recorded by addBundle in the bundle at `path`.
    std::optional<std::string> bundleVersion(const std::string& path) const;
    // Every path at or under `path`, sorted.
    std::vector<std::string> tree(const std::string& path) const;
    const std::vector<Entry>& journal() const { return journal_; }

  private:
    struct Node {
        bool folder = true;
        std::string content;
    };
    bool parentExists(const std::string& path) const;
    std::optional<std::string> injected(Op op, const std::string& path);
    std::optional<std::string> record(Op op, std::string path, std::string to,
                                      std::optional<std::string> error);

    MainLoop& loop_;
    std::map<std::string, Node> nodes_;
    std::map<std::string, std::string> links_;
    std::map<std::pair<Op, std::string>, std::string> failures_;
    std::vector<Entry> journal_;
};

// Runs nothing: answers what the test scripted for each program (exit status 0 otherwise) and
// records every run with its argument vector.
class SimProcessRunner final : public ProcessRunner {
  public:
    struct Run {
        Duration time{0};
        std::string program;
        std::vector<std::string> arguments;
        bool operator==(const Run&) const = default;
    };

    explicit SimProcessRunner(MainLoop& loop) : loop_(loop) {}

    Result runAndWait(const std::string& program, const std::vector<std::string>& arguments) override {
        runs_.push_back({loop_.now(), program, arguments});
        if (auto found = scripted_.find(program); found != scripted_.end()) return found->second;
        return Exited{0};
    }

    void script(const std::string& program, Result result) { scripted_[program] = std::move(result); }
    const std::vector<Run>& runs() const { return runs_; }

  private:
    MainLoop& loop_;
    std::map<std::string, Result> scripted_;
    std::vector<Run> runs_;
};

}  // namespace ordalux
