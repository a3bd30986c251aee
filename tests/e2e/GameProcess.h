#pragma once
// The slicework binary as a child process that a test can signal, wait for with a deadline and
// read the output of: for runs that must be stopped from outside, or run side by side.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/BinaryRun.h"

namespace e2e {

class GameProcess {
  public:
    // args without the binary; env: "NAME=value" to set, "NAME" alone to unset. prefix: a
    // command run first with the binary as its argument (setpriv ...), or empty.
    GameProcess(std::vector<std::string> args, const std::filesystem::path& output,
                std::vector<std::string> env = {}, std::vector<std::string> prefix = {})
        : output_(output) {
        std::vector<std::string> argv = std::move(prefix);
        argv.emplace_back(SLICEWORK_BINARY);
        for (auto& a : args) argv.push_back(std::move(a));
        pid_ = fork();
        if (pid_ != 0) return;
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        for (const std::string& e : env) {
            const auto eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execvp(raw[0], raw.data());
        _exit(127);
    }
    ~GameProcess() {
        if (pid_ > 0 && status_ == kRunning) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    void Signal(int signal) const { kill(pid_, signal); }
    pid_t pid() const { return pid_; }

    // The exit status, -(signal) when a signal ended it, kRunning past the deadline.
    int Wait(std::chrono::milliseconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (status_ == kRunning) {
            int raw = 0;
            const pid_t r = waitpid(pid_, &raw, WNOHANG);
            if (r == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
                break;
            }
            if (std::chrono::steady_clock::now() >= end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }
    // Waits (up to the deadline) until the output holds `text`.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= end ||
                Wait(std::chrono::milliseconds(0)) != kRunning)
                return output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::string output() const { return slurp(output_); }

    static constexpr int kRunning = -1000;

  private:
    std::filesystem::path output_;
    pid_t pid_ = -1;
    int status_ = kRunning;
};

}  // namespace e2e
