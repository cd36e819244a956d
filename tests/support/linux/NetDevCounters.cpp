/*
 * Turns the kernel's per-interface text table into a map from interface name to its received and
 * sent byte counts.
 */
#include "NetDevCounters.h"

#include <fstream>
#include <sstream>

std::map<std::string, NetDevOctets> ReadNetDev()
{
    // Two heading lines, then "  name: rx_bytes rx_packets ... (8 received
    // figures) tx_bytes ...".
    std::map<std::string, NetDevOctets> counters;
    std::ifstream file("/proc/thread-self/net/dev");
    std::string line;
    for (int heading = 0; heading < 2 && std::getline(file, line); ++heading) {
    }
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const size_t start = line.find_first_not_of(' ');
        std::istringstream figures(line.substr(colon + 1));
        uint64_t field[9] = {};
        for (uint64_t& value : field)
            figures >> value;
        // A line with fewer than nine readable figures is dropped whole; field[8], the first after
        // the eight received figures, is the bytes sent.
        if (figures)
            counters[line.substr(start, colon - start)] = {field[0], field[8]};
    }
    return counters;
}
