#include "core/linux/RowCompleter.h"

#include <linux/if_arp.h>

#include "core/linux/EthtoolQuery.h"

namespace vantrel::rtnl {

int RowCompleter::IoctlSocket()
{
    if (ioctlSocket_.Holds())
        return ioctlSocket_.fd();
    // A number closed behind our back may hold someone else's file by now.
    ioctlSocket_.Abandon();
    const int fd = OpenQuerySocket();
    if (fd < 0)
        return -1;
    ioctlSocket_.Keep(fd, true);
    return ioctlSocket_.fd();
}

void RowCompleter::Complete(LinkDump& links, const QdiscDump& qdiscs)
{
    IoctlAnswerCache answers;
    for (uint32_t i = 0; i < links.kept(); ++i) {
        MIB_IFROW& row = links.row(i);
        row.dwOutQLen = qdiscs.QueueLength(row.dwIndex);
        // bDescr is zero-terminated whenever the name is short enough for an ioctl.
        const char* name = reinterpret_cast<const char*>(row.bDescr);
        if (row.dwDescrLen >= kMaxIfDescrLen)
            continue;
        const LinkState& state = links.state(i);
        IoctlAnswerCache::Answer answer;
        if (const IoctlAnswerCache::Answer* kept = ioctlAnswers_.Find(row, state)) {
            answer = *kept;
        } else {
            const int fd = IoctlSocket();
            answer.speed = SpeedBitsPerSecond(EthtoolSpeedMbps(fd, name));
            // IFLA_WIRELESS only comes with wireless events, never in a dump.
            answer.wireless = row.dwType == IanaIfType(ARPHRD_ETHER, false) && IsWireless(fd, name);
            // Without a socket nothing was asked: ask again next time.
            if (fd < 0) {
                row.dwSpeed = answer.speed;
                continue;
            }
            ++interfacesAsked_;
        }
        row.dwSpeed = answer.speed;
        if (answer.wireless)
            row.dwType = IanaIfType(ARPHRD_ETHER, true);
        answers.Keep(row, state, answer);
    }
    ioctlAnswers_ = answers;

    const uint32_t now = BootTimeCentiseconds();
    for (uint32_t i = 0; i < links.kept(); ++i) {
        MIB_IFROW& row = links.row(i);
        row.dwLastChange = lastChanges_.Observe(row.dwIndex, row.dwOperStatus, now);
    }
}

void RowCompleter::Forget()
{
    ioctlSocket_.Close();
    ioctlAnswers_.Clear();
}

}  // namespace vantrel::rtnl
