// A fake container that keeps its bounds, text and tab order, the last of
// which NativeTabOrder reads.
#pragma once

#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/fake/FakeWidgetSet.h"

class TFakeWSWinControl : public TWSWinControl {
public:
    explicit TFakeWSWinControl(TWinControl& control) : control_(control) {}
    // Logs the last text set, which is empty if SetText was never called.
    ~TFakeWSWinControl() override { Screen().destroyed.push_back(text_); }
    void SetBounds(const TBounds& bounds) override
    {
        // Compared before bounds_ is overwritten. A move alone, such as {0, 0, 100, 50} to {10, 0,
        // 100, 50}, does not call Resized.
        const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
        bounds_ = bounds;
        // Comes after the store, so a handler that asks for the client size gets the new one.
        if (resized)
            control_.Resized();
    }
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    void SetText(const std::string& text) override { text_ = text; }
    TClientSize GetClientSize() const override { return {bounds_.Width, bounds_.Height}; }
    void SetTabOrder(const std::vector<TWSControl*>& children) override { tabOrder_ = children; }

    TWinControl& control_;
    TBounds bounds_;
    bool visible_ = true;
    std::string text_;
    // Borrowed pointers, replaced as a whole by each SetTabOrder and never dereferenced here.
    std::vector<TWSControl*> tabOrder_;
};
