// Drives one dump to its end: request, read chunks, parse, and repeat a dump
// the kernel flagged as interrupted. Independent of the socket, so tests can
// script the replies.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/types.h>

#include "core/linux/DumpStatus.h"

namespace vantrel::rtnl {

// Tries before an interrupted dump gives up.
constexpr int kDumpTries = 3;

// Larger than any skb the kernel builds for a dump (it sizes them by the
// reader's buffer, up to 32 KiB), so no reply is ever cut short.
constexpr size_t kReceiveBufferSize = 64 * 1024;

// send(seq) -> 0 or errno; receive(buffer, capacity) -> bytes read, 0 when
// the reads ended, or -errno. `seq` is advanced for every request, so replies
// to an abandoned request cannot be taken for the new one.
template <typename DumpT, typename Parse, typename Send, typename Receive>
[[nodiscard]] int RunDump(DumpT& dump, Parse parse, uint32_t& seq, uint32_t portid, Send send,
                          Receive receive)
{
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReceiveBufferSize]);
    for (int attempt = 0; attempt < kDumpTries; ++attempt) {
        dump.Restart();
        ++seq;
        if (const int error = send(seq))
            return error;
        bool interrupted = false;
        while (!interrupted) {
            const ssize_t received = receive(buffer.get(), kReceiveBufferSize);
            if (received < 0)
                return static_cast<int>(-received);
            // The reads ended without NLMSG_DONE: the table is incomplete.
            if (received == 0)
                return EPROTO;
            const DumpStatus status = parse(buffer.get(), static_cast<size_t>(received), seq, portid, dump);
            switch (status.state) {
            case DumpState::kMore:
                break;
            case DumpState::kDone:
                return 0;
            case DumpState::kInterrupted:
                interrupted = true;
                break;
            case DumpState::kFailed:
                return status.error;
            }
        }
    }
    // EINTR, as libmnl reports a dump flagged NLM_F_DUMP_INTR; EAGAIN stays
    // the sign of a receive timeout.
    return EINTR;
}

}  // namespace vantrel::rtnl
