#include "vcl/ExtCtrls.h"

#include "vcl/FormProperty.h"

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

bool TTimer::ReadProperty(const TFormProperty& property)
{
    const std::string& name = property.Name();
    if (name == "Interval") {
        const int interval = property.Int();
        if (interval < 0)
            property.Fail("Interval cannot be negative");
        return Interval = static_cast<unsigned>(interval), true;
    }
    if (name == "Enabled")
        return Enabled = property.Bool(), true;
    if (name == "OnTimer")
        return OnTimer = property.Method(), true;
    return TComponent::ReadProperty(property);
}
