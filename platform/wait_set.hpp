// A set of descriptors that is itself one descriptor (an epoll set): it
// polls readable while any member is ready for what was asked of it, so a
// wait on several sources can be handed to code that waits on one.
#pragma once

namespace plat {

class WaitSet {
public:
    WaitSet();
    ~WaitSet();
    WaitSet(const WaitSet&) = delete;
    WaitSet& operator=(const WaitSet&) = delete;

    // -1 when the set could not be created.
    int fd() const { return fd_; }
    // want is io::in | io::out | io::peer_closed (hang-ups and errors are
    // always reported). False when fd cannot be added.
    bool add(int fd, unsigned want);
    void remove(int fd);
    // Removes every member.
    void clear();

private:
    int fd_;
    int members_[8];
    int count_ = 0;
};

}  // namespace plat
