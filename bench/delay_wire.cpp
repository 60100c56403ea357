// A network wire with a fixed delay each way, for kernels without netem: two TUN devices, NEAR
// in this program's network namespace and FAR in the namespace NS, and every packet that one of
// them sends comes out of the other DELAY_MS milliseconds later. scripts/delayed-link gives them
// their addresses; the devices go away with this program (ended by SIGTERM).
//   delay_wire NS DELAY_MS NEAR FAR      prints "ready" once both devices are there

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd, const std::string& what) : m_fd(fd)
    {
        if (m_fd < 0) {
            throw std::runtime_error(what + ": " + std::strerror(errno));
        }
    }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

FileDescriptor openTun(const std::string& name)
{
    FileDescriptor tun(::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC), "/dev/net/tun");
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::snprintf(request.ifr_name, IFNAMSIZ, "%s", name.c_str());
    if (::ioctl(tun.get(), TUNSETIFF, &request) < 0) {
        throw std::runtime_error("the device " + name + ": " + std::strerror(errno));
    }
    return tun;
}

// The TUN device `name` made inside the network namespace `ns`; this thread comes back to its own.
FileDescriptor openTunIn(const std::string& ns, const std::string& name)
{
    const FileDescriptor own(::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC), "this program's namespace");
    const FileDescriptor there(::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC), "the namespace " + ns);
    if (::setns(there.get(), CLONE_NEWNET) < 0) {
        throw std::runtime_error("entering " + ns + ": " + std::strerror(errno));
    }
    FileDescriptor tun = openTun(name);
    if (::setns(own.get(), CLONE_NEWNET) < 0) {
        throw std::runtime_error(std::string("leaving the namespace: ") + std::strerror(errno));
    }
    return tun;
}

// The packets on their way from one device to the other, in the order they were sent.
class Direction
{
public:
    Direction(int from, int to) : m_from(from), m_to(to) {}

    void take(Clock::time_point now, Clock::duration delay)
    {
        std::vector<char> packet(65536);
        for (;;) {
            const ssize_t read = ::read(m_from, packet.data(), packet.size());
            if (read <= 0) {
                return; // EAGAIN: all taken
            }
            m_onTheWire.push_back({now + delay, std::vector<char>(packet.begin(), packet.begin() + read)});
        }
    }
    // Hands over every packet due by `now`; a device that cannot take one drops it, as a wire would.
    void deliver(Clock::time_point now)
    {
        while (!m_onTheWire.empty() && m_onTheWire.front().due <= now) {
            const std::vector<char>& packet = m_onTheWire.front().bytes;
            [[maybe_unused]] const ssize_t written = ::write(m_to, packet.data(), packet.size());
            m_onTheWire.pop_front();
        }
    }
    bool empty() const { return m_onTheWire.empty(); }
    Clock::time_point nextDue() const { return m_onTheWire.front().due; }

private:
    struct Packet
    {
        Clock::time_point due;
        std::vector<char> bytes;
    };
    int m_from;
    int m_to;
    std::deque<Packet> m_onTheWire;
};

[[noreturn]] void carry(int near, int far, Clock::duration delay)
{
    Direction out(near, far);
    Direction back(far, near);
    for (;;) {
        Clock::time_point wake = Clock::now() + std::chrono::seconds(1);
        for (const Direction* direction : {&out, &back}) {
            if (!direction->empty() && direction->nextDue() < wake) {
                wake = direction->nextDue();
            }
        }
        const auto wait = std::max(Clock::duration::zero(), wake - Clock::now());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec timeout{seconds.count(),
                               long(std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count())};
        pollfd devices[] = {{near, POLLIN, 0}, {far, POLLIN, 0}};
        if (::ppoll(devices, 2, &timeout, nullptr) < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("waiting for packets: ") + std::strerror(errno));
        }
        const Clock::time_point now = Clock::now();
        out.take(now, delay);
        back.take(now, delay);
        out.deliver(now);
        back.deliver(now);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: delay_wire NS DELAY_MS NEAR FAR\n");
        return 2;
    }
    try {
        const FileDescriptor near = openTun(argv[3]);
        const FileDescriptor far = openTunIn(argv[1], argv[4]);
        std::printf("ready\n");
        std::fflush(stdout);
        carry(near.get(), far.get(), std::chrono::milliseconds(std::atoi(argv[2])));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "delay_wire: %s\n", error.what());
        return 1;
    }
}
