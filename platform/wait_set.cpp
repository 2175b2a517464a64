/*
 * Wraps one epoll descriptor and keeps its own table of up to eight member descriptors, because
 * epoll offers no way to list them. add registers the wanted events and records the descriptor,
 * remove deregisters it and fills the gap with the last entry, and clear removes until the table
 * is empty.
 */
#include "platform/wait_set.hpp"

#include <sys/epoll.h>
#include <unistd.h>

#include <iterator>

#include "platform/fd_io.hpp"

namespace plat {

// When epoll_create1 fails, fd_ is -1 and every add is refused.
WaitSet::WaitSet() : fd_(::epoll_create1(EPOLL_CLOEXEC)), members_{} {}

WaitSet::~WaitSet() {
    if (fd_ >= 0) ::close(fd_);
}

bool WaitSet::add(int fd, unsigned want) {
    if (fd_ < 0 || fd < 0 || count_ == static_cast<int>(std::size(members_))) return false;
    epoll_event e{};
    if ((want & io::in) != 0) e.events |= EPOLLIN;
    if ((want & io::out) != 0) e.events |= EPOLLOUT;
    if ((want & io::peer_closed) != 0) e.events |= EPOLLRDHUP;
    e.data.fd = fd;
    // When epoll refuses, for example for a descriptor already in the set, nothing is recorded, so
    // the table matches the set.
    if (::epoll_ctl(fd_, EPOLL_CTL_ADD, fd, &e) != 0) return false;
    members_[count_++] = fd;
    return true;
}

void WaitSet::remove(int fd) {
    for (int i = 0; i < count_; ++i) {
        if (members_[i] != fd) continue;
        epoll_event unused{};
        ::epoll_ctl(fd_, EPOLL_CTL_DEL, fd, &unused);
        // The last entry moves into the gap, so members stay packed but not in order. An fd that
        // is not a member is ignored.
        members_[i] = members_[--count_];
        return;
    }
}

void WaitSet::clear() {
    while (count_ > 0) remove(members_[0]);
}

}  // namespace plat
