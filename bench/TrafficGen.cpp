// Keeps the counters of the given interfaces moving for the side-by-side
// measurement: a burst of frames out of each every PERIOD_MS. Run it only in
// a network namespace made for the purpose; the frames never leave it.
//   traffic_gen PERIOD_MS IFNAME...
#include <net/if.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/linux/PrivateNetns.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: traffic_gen PERIOD_MS IFNAME...\n");
        return 2;
    }
    const long periodMs = std::atol(argv[1]);
    std::vector<int> indexes;
    for (int i = 2; i < argc; ++i) {
        const unsigned index = if_nametoindex(argv[i]);
        if (index == 0) {
            std::fprintf(stderr, "traffic_gen: no interface %s\n", argv[i]);
            return 1;
        }
        indexes.push_back(static_cast<int>(index));
    }
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::perror("traffic_gen: packet socket (needs root)");
        return 1;
    }
    const timespec period{periodMs / 1000, (periodMs % 1000) * 1000000L};
    for (unsigned burst = 1;; ++burst) {
        SendBurst(fd, indexes, burst);
        nanosleep(&period, nullptr);
    }
}
