// SPDX-License-Identifier: MIT
// Start-up: lanwake against a minimal Qt Widgets window with the same controls
// (minimalwindow.cpp), launched in turn on the X server named by DISPLAY. Or,
// given --wine WINE LANWAKE.EXE REFERENCE.EXE before the benchmark's own
// options, lanwake.exe against a bare Win32 window with the same controls
// (win32/minimalwindow.cpp), each started as WINE PROGRAM in the Wine prefix
// that the environment names (bench/wine-startup.sh makes it and keeps its
// server up for every launch).
//
// Time: from just before the program is spawned to the moment the X server
// maps its top-level window "Form1" (a MapNotify seen on the root window).
// Memory: the program's resident set (VmRSS) once that window is mapped and
// the program has gone idle, so that whatever it does right after showing the
// window counts too.
//
// Under Wine the process spawned is the Windows program's own: Wine's loader
// replaces itself with the program (exec), keeping the process id, and its
// X driver sets _NET_WM_PID to that id. Wine's server and its services
// (explorer.exe, services.exe and the like) are shared by every launch and
// counted in neither side's memory.
//
// The two programs are launched in turn, 120 times each, before Google
// Benchmark runs: each of its repetitions then reports one launch already
// made, so that its shuffling of repetitions (bench/run.sh) cannot put a run
// of one side's launches into a quiet or a busy spell of the machine.
//
// lanwake sends nothing when it starts, but bench/run.sh still runs this
// inside a network namespace, as every run of lanwake here is.
//
// The tests wait for a window with sandbox/wait-window.sh, which polls
// xdotool ten times a second; that is fine for "did it show", not for timing
// something that takes some 70 ms. So this watches the X server's own
// MapNotify events through Xlib and takes the time as each one arrives.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kWindowTimeout = 30s;
constexpr auto kIdleFor = 100ms; // no CPU time used for this long means idle
constexpr auto kIdleTimeout = 5s;
constexpr const char *kTitle = "Form1";

int ignoreXErrors(Display *, XErrorEvent *)
{
    // A window can go away between its MapNotify and our look at its
    // properties; that window is then simply not the one we wait for.
    return 0;
}

// A program started for one measurement, stopped and reaped when it goes out
// of scope. Once reaped its process id may belong to anyone: it is never
// signalled again.
class Child {
public:
    explicit Child(const std::vector<std::string> &command)
    {
        std::vector<char *> argv;
        for (const std::string &argument : command)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        if (const int error = ::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ))
            throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(error));
    }
    ~Child()
    {
        if (m_reaped)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return m_pid; }

    // Whether the program has ended; reaps it if so.
    bool ended()
    {
        if (!m_reaped && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_reaped = true;
        return m_reaped;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// One connection to the X server that hears of every top-level window mapped.
class WindowWatch {
public:
    WindowWatch()
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            throw std::runtime_error("cannot open the X display; run this under sandbox/with-xvfb.sh");
        XSetErrorHandler(ignoreXErrors);
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        m_nameAtom = XInternAtom(m_display, "_NET_WM_NAME", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~WindowWatch() { XCloseDisplay(m_display); }
    WindowWatch(const WindowWatch &) = delete;
    WindowWatch &operator=(const WindowWatch &) = delete;

    // Forgets events left from an earlier launch.
    void drain()
    {
        XSync(m_display, False);
        XEvent event;
        while (XPending(m_display))
            XNextEvent(m_display, &event);
    }

    // Waits until `child` maps a top-level window titled kTitle, and returns
    // when that was seen. Throws if the child ends first or the time runs out.
    Clock::time_point waitForWindow(Child &child)
    {
        const auto deadline = Clock::now() + kWindowTimeout;
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && isTheWindow(event.xmap.window, child.pid()))
                    return Clock::now();
            }
            if (child.ended())
                throw std::runtime_error("the program ended before its window appeared");
            if (Clock::now() > deadline)
                throw std::runtime_error("no window appeared");
            pollfd pfd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&pfd, 1, 50);
        }
    }

private:
    std::string property(Window window, Atom name)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        std::string value;
        if (XGetWindowProperty(m_display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            if (format == 8)
                value.assign(reinterpret_cast<char *>(data), count);
            else if (format == 32 && count == 1) // Xlib hands 32-bit items over as longs
                value = std::to_string(*reinterpret_cast<unsigned long *>(data));
            XFree(data);
        }
        return value;
    }

    bool isTheWindow(Window window, pid_t pid)
    {
        if (property(window, m_pidAtom) != std::to_string(pid))
            return false;
        const std::string name = property(window, m_nameAtom);
        return (name.empty() ? property(window, XA_WM_NAME) : name) == kTitle;
    }

    Display *m_display;
    Atom m_pidAtom;
    Atom m_nameAtom;
};

// The program's user + system CPU time in clock ticks, from /proc/PID/stat.
long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold
    // blanks: state is field 3, utime 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        else if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

double residentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0; // given in kB
    throw std::runtime_error("no VmRSS for the program");
}

// Waits until `pid` has used no CPU time for kIdleFor.
void waitUntilIdle(pid_t pid)
{
    const auto deadline = Clock::now() + kIdleTimeout;
    long ticks = cpuTicks(pid);
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        const long now = cpuTicks(pid);
        if (now != ticks) {
            ticks = now;
            since = Clock::now();
        } else if (Clock::now() - since >= kIdleFor) {
            return;
        }
    }
    throw std::runtime_error("the program did not go idle after showing its window");
}

using Command = std::vector<std::string>;

// What one launch measured: the time to the window mapped, in seconds, and
// the resident set once idle, in bytes.
struct Launch {
    double seconds;
    double residentBytes;
};

Launch launchOnce(WindowWatch &watch, const Command &program)
{
    watch.drain();
    const auto launched = Clock::now();
    Child child(program);
    const auto shown = watch.waitForWindow(child);
    waitUntilIdle(child.pid());
    return {std::chrono::duration<double>(shown - launched).count(), residentBytes(child.pid())};
}

// One side of the comparison, and its launches once they are made.
struct Side {
    std::string name;
    Command program;
    std::vector<Launch> launches;
    std::size_t reported = 0;
};

// 120 launches of each: on a small shared machine single launches fall into
// bands some 25 ms apart, and the median of 40 moved by up to 5 % from one
// run to the next, as much as the goal allows.
constexpr int kLaunches = 120;

// Launches the two sides in turn, kLaunches times each, the first of a pair
// going second in the next pair, so that a slow spell of a busy machine
// falls on both alike, and neither always follows the other's exit.
void launchInTurn(WindowWatch &watch, std::vector<Side> &sides)
{
    for (int i = 0; i < kLaunches; ++i) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            Side &side = sides[i % 2 == 0 ? k : sides.size() - 1 - k];
            side.launches.push_back(launchOnce(watch, side.program));
        }
    }
}

// Hands Google Benchmark a side's launches, one per repetition, already
// made: it computes the aggregates, writes the results and compares them.
void report(benchmark::State &state, Side *side)
{
    for (auto _ : state) {
        const Launch &launch = side->launches.at(side->reported++ % side->launches.size());
        state.SetIterationTime(launch.seconds);
        state.counters["rss"] =
            benchmark::Counter(launch.residentBytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<Side> sides = {
        {"start-up/lanwake", {LANWAKE_PATH}, {}},
        {"start-up/minimal-window", {MINIMAL_WINDOW_PATH}, {}},
    };
    if (argc >= 5 && std::strcmp(argv[1], "--wine") == 0) {
        sides = {
            {"start-up/lanwake.exe", {argv[2], argv[3]}, {}},
            {"start-up/bare-win32-window", {argv[2], argv[4]}, {}},
        };
        // The rest are the benchmark's options.
        argv[4] = argv[0];
        argv += 4;
        argc -= 4;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // A platform chosen for tests (offscreen) would show no window here.
    ::unsetenv("QT_QPA_PLATFORM");
    // A desktop session always has a runtime folder; without one Qt warns at
    // every launch. A private one of our own, as the session would give.
    char runtimeDir[] = "/tmp/lanwake-bench-XXXXXX";
    const bool ownRuntimeDir = !std::getenv("XDG_RUNTIME_DIR") && ::mkdtemp(runtimeDir);
    if (ownRuntimeDir)
        ::setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
    struct RemoveRuntimeDir {
        const char *path;
        ~RemoveRuntimeDir()
        {
            if (path)
                ::rmdir(path);
        }
    } const removeRuntimeDir{ownRuntimeDir ? runtimeDir : nullptr};
    try {
        WindowWatch watch;

        // One launch of each before timing, so that both find the libraries,
        // plugins and font caches warm (and, under Wine, the prefix's
        // registry and the server's state).
        for (const Side &side : sides)
            launchOnce(watch, side.program);

        std::cout << "launching each program " << kLaunches << " times, in turn" << std::endl;
        launchInTurn(watch, sides);

        for (Side &side : sides) {
            benchmark::RegisterBenchmark(side.name.c_str(), report, &side)
                ->Iterations(1)
                ->Repetitions(kLaunches)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->DisplayAggregatesOnly();
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    } catch (const std::exception &error) {
        std::cerr << "startup_bench: " << error.what() << '\n';
        return 1;
    }
}
