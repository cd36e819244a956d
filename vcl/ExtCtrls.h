// The window timer.
#pragma once

#include <memory>

#include "vcl/Classes.h"
#include "vcl/Property.h"
#include "vcl/WidgetSet.h"

class TTimer : public TComponent {
public:
    // Enabled, ticking every 1000 ms, as the class library makes it.
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    TNotifyEvent OnTimer;
    // Called by the widget set on each tick: runs OnTimer.
    void Timer();

    bool ReadProperty(const TFormProperty& property) override;

private:
    unsigned GetInterval() const { return interval_; }
    void SetInterval(unsigned interval);
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    unsigned interval_ = 1000;
    bool enabled_ = true;
    std::unique_ptr<TWSTimer> handle_;

public:
    TProperty<TTimer, unsigned, &TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
    TProperty<TTimer, bool, &TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
};
