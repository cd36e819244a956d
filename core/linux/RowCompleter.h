// Fills into each row of a link dump what the dump does not carry: the
// queue length from the qdisc dump, the speed and wireless type the driver
// answers by ioctl, and the time of the last operational change.
//
// The kernel reports no time of the last operational change, so each
// interface's state is kept from one read to the next to tell when it
// changed; so are the socket the drivers are asked on and their answers.
// The table source decides when a kept socket or answer can no longer be
// trusted.
#pragma once

#include <cstdint>

#include "core/linux/IoctlAnswerCache.h"
#include "core/linux/KeptDescriptor.h"
#include "core/linux/LastChangeTable.h"
#include "core/linux/LinkMessages.h"
#include "core/linux/QdiscMessages.h"

namespace vantrel::rtnl {

class RowCompleter {
public:
    // Completes the kept rows of `links`.
    void Complete(LinkDump& links, const QdiscDump& qdiscs);

    // Closes the ioctl socket if its number still holds it; the next row
    // that needs asking opens another.
    void CloseSocket() { ioctlSocket_.Close(); }
    // Closes the socket and forgets the answers: indices name other links in
    // another namespace.
    void Forget();

    bool socketMoved() const { return ioctlSocket_.moved(); }
    int socket() const { return ioctlSocket_.fd(); }
    // Rows whose speed and type were asked by ioctl, ever.
    uint64_t interfacesAsked() const { return interfacesAsked_; }

private:
    // The ioctl socket, opened when a row needs asking; -1 when none can be had.
    [[nodiscard]] int IoctlSocket();

    KeptDescriptor ioctlSocket_;
    IoctlAnswerCache ioctlAnswers_;
    LastChangeTable lastChanges_;
    uint64_t interfacesAsked_ = 0;
};

}  // namespace vantrel::rtnl
