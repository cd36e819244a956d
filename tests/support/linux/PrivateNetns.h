// Network namespaces of a test's or a benchmark's own, where interfaces may
// be added and deleted and traffic sent without touching the machine's.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Moves the calling thread into a new, empty network namespace. Empty on
// success, otherwise why it could not. Call before any thread starts: later
// threads inherit it. `denied`, when given, tells a process without the
// privilege (a test skips with the reason) from one that had it and still
// failed (a test that must not pass unseen fails).
std::string EnterPrivateNetns(bool* denied = nullptr);

// Sends one burst of broadcast frames of a local-experiment ethertype out of
// each interface through an AF_PACKET socket; sizes vary with `burst`.
void SendBurst(int packetFd, const std::vector<int>& indexes, unsigned burst);

// Broadcast frames of `length` bytes (at most the interface's MTU and its
// 14-byte header) out of the interface `index` of the calling thread's
// namespace until `octets` bytes have gone. Returns the bytes the packet
// socket took; the tests that need the bytes counted read the kernel's
// counters.
uint64_t SendOctets(int index, uint64_t octets, size_t length);

// A namespace holding veth interfaces, so the kernel's table can be read
// with a known number of rows and traffic sent without reaching any other
// machine.
class PrivateNetns {
public:
    // Makes the namespace with `vethCount` veth interfaces (pairs of two),
    // all up, and leaves the calling thread in its own namespace. Needs root;
    // returns null and sets *error otherwise.
    static std::unique_ptr<PrivateNetns> Create(int vethCount, std::string* error);
    ~PrivateNetns();

    PrivateNetns(const PrivateNetns&) = delete;
    PrivateNetns& operator=(const PrivateNetns&) = delete;

    // Moves the calling thread into the namespace for its lifetime; sockets
    // opened meanwhile belong to it.
    class Inside {
    public:
        explicit Inside(const PrivateNetns& netns);
        ~Inside();
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;

    private:
        const PrivateNetns& netns_;
    };

    // One burst of broadcast frames out of every veth: each pair's counters
    // move on both ends. The socket belongs to the namespace, so any thread
    // may call it.
    void SendTraffic();
    // `frames` broadcast frames of `length` bytes (60 to 1514) out of the
    // interface names()[position] alone: its peer receives exactly them.
    void SendFrames(size_t position, size_t frames, size_t length);

    const std::vector<std::string>& names() const { return names_; }

private:
    PrivateNetns() = default;

    int hostFd_ = -1;
    int netnsFd_ = -1;
    int packetFd_ = -1;
    unsigned burst_ = 0;
    std::vector<std::string> names_;
    std::vector<int> indexes_;
};
