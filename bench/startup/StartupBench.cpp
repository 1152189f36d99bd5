// The start-up benchmark: how long a program takes from its exec to its window being
// mapped on a real X server, and how much memory it holds once idle, against a bare Qt
// window in the same run.
//
//   brisklane_startup_bench [--runs N] [--idle-ms MS] [--shots DIR] [--wine]
//                           [--log FILE] BARE PROGRAM [PROGRAM...]
//
// Each PROGRAM is a path, or TITLE=PATH where its window's title is not the program's own
// ("Brisklane(V<version>)"); BARE's window is "Bare Qt window". With --wine each is a
// Windows exe started through `wine` (WINEPREFIX and the rest come from the environment;
// bench/startup-windows.sh sets them up).
//
// The benchmark starts an X server of its own (Xvfb, no TCP), a D-Bus session bus and the
// accessibility bus on it, as a desktop has them, and a runtime folder; then, after one
// warm-up start each, runs every program N times in turns (a different one first each
// round), each time: spawn, wait for the MapNotify of its top-level window, wait idle,
// read its resident memory and its open network sockets, end it. It prints for each
// program the median and range of the time to the map, the median idle memory and the
// ratio of its median to the bare window's. --shots DIR keeps a screenshot of the whole
// screen of each program's warm-up start, taken once it is idle; --log FILE keeps what the
// programs print.
//
// It runs only where loopback is the only network (inside `unshare -n`): the programs it
// starts must have nothing else to reach. Every wait is bounded.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

[[noreturn]] void die(const std::string &what)
{
    std::fprintf(stderr, "startup bench: %s\n", what.c_str());
    std::exit(2);
}

// --- processes ----------------------------------------------------------------------------

// The environment every started process gets: the caller's, less what would point it at
// another display, bus or platform, plus `set`.
std::vector<std::string> environmentWith(const std::map<std::string, std::string> &set)
{
    static const char *const dropped[] = {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                          "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM",
                                          "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"};
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        if (std::find(std::begin(dropped), std::end(dropped), key) != std::end(dropped) || set.count(key))
            continue;
        env.push_back(kv);
    }
    for (const auto &[k, v] : set)
        env.push_back(k + "=" + v);
    return env;
}

struct Spawn {
    std::vector<std::string> argv;
    std::vector<std::string> env;
    int keepFd = -1;         // passed on as descriptor 3 (Xvfb -displayfd, dbus --print-address)
    std::string output;      // where stdout and stderr go; /dev/null if empty
};

pid_t spawn(const Spawn &s)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string out = s.output.empty() ? "/dev/null" : s.output;
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (s.keepFd >= 0)
        posix_spawn_file_actions_adddup2(&fa, s.keepFd, 3);
    std::vector<char *> argv, envp;
    for (const std::string &a : s.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : s.env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        die("cannot start " + s.argv[0] + ": " + std::strerror(rc));
    return pid;
}

// Waits up to `limit` for `pid` to end; its exit status, or nullopt if it is still running.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (r < 0)
            return -1;
        if (Clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
}

// Ends a process this benchmark started: SIGTERM, then SIGKILL if it has not gone in 5 s.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!waitFor(pid, 5000ms)) {
        kill(pid, SIGKILL);
        waitFor(pid, 5000ms);
    }
}

// Reads one line that a starting process writes to `fd` (Xvfb's display number, the bus
// address), waiting at most `limit`.
std::string readLine(int fd, std::chrono::milliseconds limit, const char *what)
{
    std::string line;
    const auto end = Clock::now() + limit;
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            die(std::string("no ") + what + " in time");
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            continue;
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            die(std::string("no ") + what);
        line.append(buf, size_t(n));
    }
    return line.substr(0, line.find('\n'));
}

// --- what the started program holds --------------------------------------------------------

double residentMiB(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// The TCP, UDP and raw sockets (IPv4 and IPv6) among the process's open descriptors.
int networkSockets(pid_t pid)
{
    std::set<std::string> inet;
    for (const char *table : {"tcp", "tcp6", "udp", "udp6", "raw", "raw6"}) {
        std::ifstream f("/proc/" + std::to_string(pid) + "/net/" + table);
        std::string line;
        std::getline(f, line);
        while (std::getline(f, line)) {
            std::istringstream in(line);
            std::string field;
            for (int i = 0; i < 10 && in >> field; ++i) {
            }
            inet.insert(field); // the tenth column is the inode
        }
    }
    int n = 0;
    std::error_code ec;
    for (const auto &fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        if (target.rfind("socket:[", 0) == 0 && inet.count(target.substr(8, target.size() - 9)))
            ++n;
    }
    return n;
}

// Loopback is the only network this process can reach.
bool loopbackOnly()
{
    std::ifstream f("/proc/self/net/dev");
    std::string line;
    int seen = 0;
    while (std::getline(f, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        if (name != "lo")
            return false;
        ++seen;
    }
    return seen > 0;
}

// --- the X server -------------------------------------------------------------------------

class Display {
public:
    explicit Display(const std::string &name)
    {
        for (int i = 0; i < 100 && !m_c; ++i) {
            xcb_connection_t *c = xcb_connect(name.c_str(), nullptr);
            if (!xcb_connection_has_error(c)) {
                m_c = c;
                break;
            }
            xcb_disconnect(c);
            std::this_thread::sleep_for(50ms);
        }
        if (!m_c)
            die("cannot connect to the X server " + name);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_screen->root, XCB_CW_EVENT_MASK, &mask);
        // The damage extension tells when a window first gets contents.
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (damage && damage->present) {
            xcb_damage_query_version_reply_t *v =
                xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr);
            if (v)
                m_damageEvent = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
            std::free(v);
        }
        m_utf8 = atom("UTF8_STRING");
        m_netWmName = atom("_NET_WM_NAME");
        xcb_flush(m_c);
    }
    ~Display() { xcb_disconnect(m_c); }

    struct Shown {
        xcb_window_t window = 0;
        Clock::time_point mapped;
        std::optional<Clock::time_point> drawn; // its first contents, where the server tells
    };

    // Waits at most `limit` for a top-level window titled `title` to be mapped, then (within
    // the same limit) for the first contents drawn into it. A window may get its title before
    // or after its map (Wine's come after): the time is the map's either way.
    std::optional<Shown> waitShown(const std::string &title, std::chrono::milliseconds limit)
    {
        std::optional<Shown> found;
        // Top-level windows mapped (not yet titled as asked), and first drawn into.
        std::map<xcb_window_t, Clock::time_point> mapped, drawn;
        pump(limit, [&](const xcb_generic_event_t *e, Clock::time_point when) {
            const uint8_t type = e->response_type & 0x7F;
            xcb_window_t candidate = 0;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *c = reinterpret_cast<const xcb_create_notify_event_t *>(e);
                if (c->parent != m_screen->root || c->override_redirect)
                    return false;
                // Its title changes are told from now on, and what is drawn into it (before
                // anything can be).
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(m_c, c->window, XCB_CW_EVENT_MASK, &mask);
                if (m_damageEvent)
                    xcb_damage_create(m_c, xcb_generate_id(m_c), c->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(m_c);
                return false;
            }
            if (type == XCB_MAP_NOTIFY && !found) {
                const auto *m = reinterpret_cast<const xcb_map_notify_event_t *>(e);
                if (m->override_redirect || m->event != m_screen->root)
                    return false;
                mapped.emplace(m->window, when);
                candidate = m->window;
            } else if (type == XCB_PROPERTY_NOTIFY && !found) {
                const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                if (p->atom != m_netWmName && p->atom != XCB_ATOM_WM_NAME)
                    return false;
                candidate = p->window;
            } else if (m_damageEvent && type == m_damageEvent) {
                const auto *d = reinterpret_cast<const xcb_damage_notify_event_t *>(e);
                drawn.emplace(d->drawable, when);
                if (!found || d->drawable != found->window)
                    return false;
                found->drawn = when;
                return true;
            }
            const auto m = mapped.find(candidate);
            if (m == mapped.end() || titleOf(candidate) != title)
                return false;
            found = Shown{candidate, m->second, std::nullopt};
            if (const auto d = drawn.find(candidate); d != drawn.end())
                found->drawn = d->second;
            return !m_damageEvent || found->drawn;
        });
        return found;
    }

    // Waits at most `limit` for `window` to be destroyed.
    bool waitDestroyed(xcb_window_t window, std::chrono::milliseconds limit)
    {
        bool gone = false;
        pump(limit, [&](const xcb_generic_event_t *e, Clock::time_point) {
            if ((e->response_type & 0x7F) != XCB_DESTROY_NOTIFY)
                return false;
            gone = reinterpret_cast<const xcb_destroy_notify_event_t *>(e)->window == window;
            return gone;
        });
        return gone;
    }

    // Takes the events that arrive for `span`, keeping none.
    void drain(std::chrono::milliseconds span)
    {
        pump(span, [](const xcb_generic_event_t *, Clock::time_point) { return false; });
    }

    // The whole screen as a PNG.
    bool screenshot(const std::string &path)
    {
        const uint16_t w = m_screen->width_in_pixels, h = m_screen->height_in_pixels;
        xcb_get_image_reply_t *r = xcb_get_image_reply(
            m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, 0, 0, w, h, ~0u), nullptr);
        if (!r)
            return false;
        bool ok = false;
        if (r->depth == 24 && xcb_get_image_data_length(r) == int(w) * int(h) * 4) {
            const QImage img(xcb_get_image_data(r), w, h, int(w) * 4, QImage::Format_RGB32);
            ok = img.copy().save(QString::fromStdString(path), "PNG");
        }
        std::free(r);
        return ok;
    }

    std::string geometry() const
    {
        return std::to_string(m_screen->width_in_pixels) + "x" + std::to_string(m_screen->height_in_pixels) + "x"
            + std::to_string(m_screen->root_depth);
    }

private:
    template <class F>
    void pump(std::chrono::milliseconds limit, F &&take)
    {
        const auto end = Clock::now() + limit;
        const int fd = xcb_get_file_descriptor(m_c);
        for (;;) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
                const auto when = Clock::now();
                const bool done = take(e, when);
                std::free(e);
                if (done)
                    return;
            }
            if (xcb_connection_has_error(m_c))
                die("lost the X server");
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, int(left));
        }
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    std::string property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, prop, type, 0, 1024), nullptr);
        std::string v;
        if (r && r->type != XCB_ATOM_NONE)
            v.assign(static_cast<const char *>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
        std::free(r);
        return v;
    }

    std::string titleOf(xcb_window_t w)
    {
        std::string t = property(w, m_netWmName, m_utf8);
        return t.empty() ? property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : t;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    uint8_t m_damageEvent = 0; // 0: no damage extension
};

// --- the desktop: X server, session bus, accessibility bus ----------------------------------

class Desktop {
public:
    Desktop()
    {
        char dir[] = "/tmp/brisklane-startup.XXXXXX";
        if (!mkdtemp(dir))
            die("no temporary folder");
        m_dir = dir;
        chmod(m_dir.c_str(), 0700);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            die("no pipe");
        m_xvfb = spawn({{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                        environmentWith({}),
                        fds[1],
                        m_dir + "/xvfb.log"});
        close(fds[1]);
        m_display = ":" + readLine(fds[0], 20000ms, "display number from Xvfb");
        close(fds[0]);
        m_x = std::make_unique<Display>(m_display);

        if (pipe2(fds, O_CLOEXEC) != 0)
            die("no pipe");
        m_bus = spawn({{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + m_dir + "/bus",
                        "--print-address=3"},
                       environmentWith({{"DISPLAY", m_display}, {"XDG_RUNTIME_DIR", m_dir}}),
                       fds[1],
                       m_dir + "/dbus.log"});
        close(fds[1]);
        m_busAddress = readLine(fds[0], 20000ms, "address from the session bus");
        close(fds[0]);

        // On a desktop the accessibility bus is up before a program starts: ask for it once,
        // which starts it.
        const pid_t ask = spawn({{"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.a11y.Bus.GetAddress"},
                                 environment(),
                                 -1,
                                 m_dir + "/a11y.log"});
        const auto rc = waitFor(ask, 20000ms);
        if (!rc) {
            stop(ask);
            die("the accessibility bus did not answer");
        }
        m_a11y = WIFEXITED(*rc) && WEXITSTATUS(*rc) == 0;
    }

    ~Desktop()
    {
        // The bus ends the accessibility bus it started when it goes.
        stop(m_bus);
        m_x.reset();
        stop(m_xvfb);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::vector<std::string> environment() const
    {
        return environmentWith(
            {{"DISPLAY", m_display}, {"DBUS_SESSION_BUS_ADDRESS", m_busAddress}, {"XDG_RUNTIME_DIR", m_dir}});
    }

    Display &x() { return *m_x; }
    const std::string &display() const { return m_display; }
    bool accessibilityBus() const { return m_a11y; }
    const std::string &dir() const { return m_dir; }

private:
    std::string m_dir;
    pid_t m_xvfb = -1;
    pid_t m_bus = -1;
    std::string m_display;
    std::string m_busAddress;
    std::unique_ptr<Display> m_x;
    bool m_a11y = false;
};

// --- the runs ------------------------------------------------------------------------------

struct Program {
    std::string label;
    std::string title;
    std::string path;
    std::vector<double> mapMs;
    std::vector<double> drawnMs;
    std::vector<double> rssMiB;
    int sockets = 0;
};

struct Settings {
    int runs = 7;
    int idleMs = 1500;
    std::string shots;
    std::string log;
    bool wine = false;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Starts `p` once, waits for its window, idles, measures and ends it. False if no window
// came in time.
bool runOnce(Desktop &d, Program &p, const Settings &s, bool counted, const std::string &shot)
{
    d.x().drain(50ms);
    std::vector<std::string> argv;
    if (s.wine)
        argv.push_back("wine");
    argv.push_back(p.path);
    const auto t0 = Clock::now();
    const pid_t pid = spawn({argv, d.environment(), -1, s.log.empty() ? d.dir() + "/programs.log" : s.log});
    // A new Wine prefix finishes setting itself up at its first start.
    const auto limit = s.wine ? (counted ? 120000ms : 300000ms) : 30000ms;
    const auto shown = d.x().waitShown(p.title, limit);
    if (!shown) {
        stop(pid);
        std::fprintf(stderr, "startup bench: %s showed no window \"%s\" in time\n", p.label.c_str(), p.title.c_str());
        return false;
    }
    const auto since = [t0](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - t0).count(); };
    d.x().drain(std::chrono::milliseconds(s.idleMs));
    const double rss = residentMiB(pid);
    const int sockets = networkSockets(pid);
    if (!shot.empty() && !d.x().screenshot(shot))
        std::fprintf(stderr, "startup bench: no screenshot %s\n", shot.c_str());
    stop(pid);
    d.x().waitDestroyed(shown->window, 10000ms);
    if (counted) {
        p.mapMs.push_back(since(shown->mapped));
        if (shown->drawn)
            p.drawnMs.push_back(since(*shown->drawn));
        p.rssMiB.push_back(rss);
        p.sockets = std::max(p.sockets, sockets);
    }
    return true;
}

std::string fileName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

int main(int argc, char **argv)
{
    Settings s;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            s.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--idle-ms" && i + 1 < argc)
            s.idleMs = std::max(0, std::atoi(argv[++i]));
        else if (a == "--shots" && i + 1 < argc)
            s.shots = argv[++i];
        else if (a == "--log" && i + 1 < argc)
            s.log = argv[++i];
        else if (a == "--wine")
            s.wine = true;
        else if (a.rfind("--", 0) == 0)
            die("unknown option " + a);
        else
            paths.push_back(a);
    }
    if (paths.size() < 2)
        die("usage: brisklane_startup_bench [--runs N] [--idle-ms MS] [--shots DIR] [--log FILE] [--wine] "
            "BARE PROGRAM...");
    if (!loopbackOnly())
        die("run me where loopback is the only network: unshare -n (make bench-startup does)");
    s.runs = std::min(s.runs, 101);

    std::vector<Program> programs;
    for (size_t i = 0; i < paths.size(); ++i) {
        Program p;
        const auto eq = paths[i].find('=');
        p.path = eq == std::string::npos ? paths[i] : paths[i].substr(eq + 1);
        p.title = eq != std::string::npos ? paths[i].substr(0, eq)
            : i == 0                      ? "Bare Qt window"
                                          : "Brisklane(V" BRISKLANE_VERSION ")";
        p.label = i == 0 ? "bare Qt window" : p.path;
        programs.push_back(p);
    }
    if (!s.shots.empty())
        std::filesystem::create_directories(s.shots);

    Desktop d;
    std::printf("start-up%s on Xvfb %s (%s), accessibility bus %s; %d runs each after one warm-up, "
                "idle memory %d ms after the map\n",
                s.wine ? " under Wine" : "", d.display().c_str(), d.x().geometry().c_str(),
                d.accessibilityBus() ? "up" : "NOT up", s.runs, s.idleMs);
    std::fflush(stdout);

    for (size_t i = 0; i < programs.size(); ++i) {
        const std::string shot = s.shots.empty() ? std::string()
                                                 : s.shots + "/" + std::to_string(i) + "-" + fileName(programs[i].path) + ".png";
        if (!runOnce(d, programs[i], s, false, shot))
            return 1;
    }
    for (int r = 0; r < s.runs; ++r) {
        for (size_t k = 0; k < programs.size(); ++k) {
            Program &p = programs[(k + size_t(r)) % programs.size()];
            if (!runOnce(d, p, s, true, std::string()))
                return 1;
        }
    }

    // The ratios are to the bare window's medians.
    const double mapFloor = median(programs[0].mapMs);
    const double drawnFloor = median(programs[0].drawnMs);
    std::printf("  %-32s %23s %6s %14s %6s %9s %7s\n", "", "mapped (min-max)", "ratio", "first drawn", "ratio",
                "idle RSS", "sockets");
    for (const Program &p : programs) {
        const auto [lo, hi] = std::minmax_element(p.mapMs.begin(), p.mapMs.end());
        const std::string label = p.label.size() > 32 ? "..." + p.label.substr(p.label.size() - 29) : p.label;
        std::printf("  %-32s %6.1f ms (%5.1f-%5.1f) %5.2fx", label.c_str(), median(p.mapMs), *lo, *hi,
                    mapFloor > 0 ? median(p.mapMs) / mapFloor : 0.0);
        if (p.drawnMs.size() == p.mapMs.size() && drawnFloor > 0)
            std::printf(" %11.1f ms %5.2fx", median(p.drawnMs), median(p.drawnMs) / drawnFloor);
        else
            std::printf(" %14s %6s", "-", "-");
        std::printf(" %5.1f MiB %7d\n", median(p.rssMiB), p.sockets);
    }
    std::printf("  (first drawn: the first contents the X server saw drawn into the window; sockets: TCP, UDP "
                "or raw sockets open once idle)\n");
    if (!s.shots.empty())
        std::printf("  screenshots of the warm-up starts in %s\n", s.shots.c_str());
    return 0;
}
