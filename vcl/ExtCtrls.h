// The window timer and the paint box.
#pragma once

#include <memory>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"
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

// A control the program draws in OnPaint, on Canvas.
class TPaintBox : public TControl {
public:
    explicit TPaintBox(TComponent* owner);
    TNotifyEvent OnPaint;
    // Only while OnPaint runs; throws std::logic_error otherwise.
    TCanvas& Canvas() const;
    // Called by the widget set when the box must be drawn: runs OnPaint on
    // a canvas that draws on `native`.
    void Paint(TWSCanvas& native);
    // Draws the box again soon.
    void Invalidate();
    // Draws `rect` of it again soon.
    void InvalidateRect(const TRect& rect);
    // Moves the picture in `rect` dx pixels sideways and draws the part it
    // uncovers again soon: cheaper than drawing it all when little is new.
    // The backends fill the part to paint with the form's colour before
    // OnPaint runs, so what OnPaint leaves undrawn shows the form.
    void Scroll(const TRect& rect, int dx);

    bool ReadProperty(const TFormProperty& property) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;
    void HandleCreated() override;

private:
    std::string GetAccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name);
    std::string GetAccessibleDescription() const { return accessibleDescription_; }
    void SetAccessibleDescription(std::string description);
    TWSPaintBox* PaintHandle() const { return static_cast<TWSPaintBox*>(Handle()); }
    TCanvas* canvas_ = nullptr;
    std::string accessibleName_;
    std::string accessibleDescription_;

public:
    // What a screen reader says of the picture; setting the value it has
    // costs nothing.
    TProperty<TPaintBox, std::string, &TPaintBox::GetAccessibleName, &TPaintBox::SetAccessibleName>
        AccessibleName{this};
    TProperty<TPaintBox, std::string, &TPaintBox::GetAccessibleDescription,
              &TPaintBox::SetAccessibleDescription>
        AccessibleDescription{this};
};
