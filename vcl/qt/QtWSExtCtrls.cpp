// The handle of the window timer on a QTimer: its ticks arrive in the
// message loop.
#include <QTimer>

#include <algorithm>
#include <climits>

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {

class TQtWSTimer : public TWSTimer {
public:
    explicit TQtWSTimer(TTimer& owner)
    {
        QObject::connect(&timer_, &QTimer::timeout, [&owner] { RunHandler([&owner] { owner.Timer(); }); });
    }

    void Restart(unsigned interval, bool enabled) override
    {
        if (enabled && interval > 0)
            timer_.start(static_cast<int>(std::min<unsigned>(interval, INT_MAX)));
        else
            timer_.stop();
    }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<TWSTimer> CreateWSTimer(TTimer& timer)
{
    return std::make_unique<TQtWSTimer>(timer);
}
