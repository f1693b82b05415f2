#include "widgets/waylandrelay.h"

#include <QByteArray>
#include <QGuiApplication>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What one read brought: bytes, and the descriptors that came with them.
struct Chunk {
    std::vector<char> bytes;
    std::vector<int> fds;
    std::size_t sent = 0;
};

// One way through the relay.
class Direction {
public:
    Direction(int from, int to) : from_(from), to_(to) {}

    // Takes in all the socket has now. False once the sender has gone (or the stream broke).
    bool Read() {
        for (;;) {
            Chunk chunk;
            chunk.bytes.resize(kReadSize);
            iovec io{chunk.bytes.data(), chunk.bytes.size()};
            alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMostFds)> control{};
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            const ssize_t n = recvmsg(from_, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
            if (n < 0) return errno == EAGAIN || errno == EINTR;
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
                const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
                chunk.fds.insert(chunk.fds.end(), fds, fds + count);
            }
            // Descriptors that did not fit would leave the stream out of step with them.
            if (n == 0 || (message.msg_flags & MSG_CTRUNC)) {
                Close(chunk.fds);
                return false;
            }
            chunk.bytes.resize(std::size_t(n));
            pending_ += chunk.bytes.size();
            chunks_.push_back(std::move(chunk));
            if (pending_ > kMostPending) return false; // the reader has stopped for good
        }
    }

    // Passes on what the other end takes now. False if it has gone.
    bool Write() {
        while (!chunks_.empty()) {
            Chunk& chunk = chunks_.front();
            iovec io{chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent};
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMostFds)> control{};
            const bool withFds = chunk.sent == 0 && !chunk.fds.empty();
            if (withFds) {
                const std::size_t size = sizeof(int) * chunk.fds.size();
                message.msg_control = control.data();
                message.msg_controllen = CMSG_SPACE(size);
                cmsghdr* c = CMSG_FIRSTHDR(&message);
                c->cmsg_level = SOL_SOCKET;
                c->cmsg_type = SCM_RIGHTS;
                c->cmsg_len = CMSG_LEN(size);
                std::memcpy(CMSG_DATA(c), chunk.fds.data(), size);
            }
            const ssize_t n = sendmsg(to_, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0) return errno == EAGAIN || errno == EINTR;
            if (withFds) Close(chunk.fds); // the other end has its own copies now
            chunk.sent += std::size_t(n);
            pending_ -= std::size_t(n);
            if (chunk.sent == chunk.bytes.size()) chunks_.pop_front();
        }
        return true;
    }

    bool Pending() const { return !chunks_.empty(); }
    int from() const { return from_; }
    int to() const { return to_; }

private:
    static void Close(std::vector<int>& fds) {
        for (const int fd : fds)
            close(fd);
        fds.clear();
    }

    static constexpr std::size_t kReadSize = 16 * 1024;
    static constexpr std::size_t kMostFds = 253;           // the kernel's most per message
    static constexpr std::size_t kMostPending = 256 << 20; // a client stopped, not slow
    int from_, to_;
    std::deque<Chunk> chunks_;
    std::size_t pending_ = 0;
};

// Until either end goes; then both are closed, so that the other end sees it go too.
void Relay(int compositor, int qt) {
    Direction down(compositor, qt), up(qt, compositor);
    for (bool open = true; open;) {
        std::array<pollfd, 2> fds{
            pollfd{compositor, short(POLLIN | (up.Pending() ? POLLOUT : 0)), 0},
            pollfd{qt, short(POLLIN | (down.Pending() ? POLLOUT : 0)), 0}};
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) open = down.Read() && open;
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) open = up.Read() && open;
        open = down.Write() && up.Write() && open;
    }
    // What the compositor said last (an error's reason, say) still reaches Qt where it can.
    down.Write();
    close(compositor);
    close(qt);
}

// Where libwayland-client would connect: WAYLAND_DISPLAY, by default "wayland-0", in
// XDG_RUNTIME_DIR unless it is a path of its own.
int ConnectToCompositor() {
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty()) return -1; // not a Wayland session
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) return -1;
        name = runtime + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(name.size()) >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The connection a launcher handed over (WAYLAND_SOCKET), taken from libwayland-client.
int HandedOver() {
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue("WAYLAND_SOCKET", &ok);
    if (!ok || fd < 0 || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return -1;
    return fd;
}

int qtEnd = -1; // while Qt has not taken it

} // namespace

void StartWaylandRelay() {
    const int compositor =
        qEnvironmentVariableIsSet("WAYLAND_SOCKET") ? HandedOver() : ConnectToCompositor();
    if (compositor < 0) return;
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        close(compositor);
        return;
    }
    qtEnd = ends[1];
    qputenv("WAYLAND_SOCKET", QByteArray::number(qtEnd));
    std::thread(Relay, compositor, ends[0]).detach();
}

void KeepWaylandRelayOnlyForWayland() {
    if (qtEnd < 0) return;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        qunsetenv("WAYLAND_SOCKET");
        close(qtEnd); // the relay sees it go, and lets the compositor go
    }
    qtEnd = -1;
}
