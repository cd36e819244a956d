#include "vcl/ExtCtrls.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner), handle_(CreateWSTimer(*this))
{
    handle_->Restart(interval_, enabled_);
}

TTimer::~TTimer() = default;

void TTimer::Timer()
{
    if (OnTimer)
        RunHandler(OnTimer);
}

void TTimer::SetInterval(unsigned interval)
{
    interval_ = interval;
    handle_->Restart(interval_, enabled_);
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    handle_->Restart(interval_, enabled_);
}
