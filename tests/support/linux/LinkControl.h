// Adds and deletes interfaces of the current network namespace over
// rtnetlink, fast enough to churn the table while it is read.
#pragma once

#include <string>

struct mnl_socket;

class LinkControl {
public:
    LinkControl();
    ~LinkControl();
    LinkControl(const LinkControl&) = delete;
    LinkControl& operator=(const LinkControl&) = delete;

    bool ok() const { return socket_ != nullptr; }

    // Each returns 0 or the kernel's errno.
    [[nodiscard]] int AddVethPair(const std::string& name, const std::string& peer);
    [[nodiscard]] int AddBridge(const std::string& name);
    [[nodiscard]] int Delete(const std::string& name);
    [[nodiscard]] int SetUp(const std::string& name);
    [[nodiscard]] int SetMtu(const std::string& name, unsigned mtu);

private:
    [[nodiscard]] int Request(void* message);

    mnl_socket* socket_ = nullptr;
    unsigned portid_ = 0;
    unsigned seq_ = 0;
};
