// The fake handles of ComCtrls.h's page control and its pages.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

// Declared ahead because the page control keeps pointers to its sheets while each sheet works on
// the page control's fields. Members that need the complete sheet type are defined after both
// classes.
class TFakeWSTabSheet;

// Sheets enter and leave sheets_ by themselves, in their constructor and destructor. The page
// control must therefore outlive its sheets, whose destructors still write to it.
class TFakeWSPageControl : public TWSPageControl {
public:
    explicit TFakeWSPageControl(TPageControl& control) : control_(control) {}
    // Reads the name through control_, so the TPageControl must still be intact when its handle
    // goes.
    ~TFakeWSPageControl() override { Screen().destroyed.push_back(control_.Name); }
    void SetBounds(const TBounds& bounds) override;
    TBounds GetBounds() const override { return bounds_; }
    void SetVisible(bool) override {}
    void SetText(const std::string&) override {}
    TClientSize GetClientSize() const override { return {bounds_.Width, bounds_.Height}; }
    void SetTabOrder(const std::vector<TWSControl*>&) override {}
    TWSTabSheet* GetActivePage() const override;
    void SetActivePage(TWSTabSheet* page) override;

    TPageControl& control_;
    TBounds bounds_;
    // Borrowed pointers in order of creation, which is also the order SetTabVisible searches.
    std::vector<TFakeWSTabSheet*> sheets_;
    TFakeWSTabSheet* active_ = nullptr;
};

class TFakeWSTabSheet : public TWSTabSheet {
public:
    TFakeWSTabSheet(TTabSheet& sheet, TFakeWSPageControl& pages) : sheet_(sheet), pages_(pages)
    {
        pages_.sheets_.push_back(this);
    }
    ~TFakeWSTabSheet() override
    {
        Screen().destroyed.push_back(text_);
        auto& sheets = pages_.sheets_;
        // Without this, a later SetBounds of the page control would call through a dangling
        // pointer.
        sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
        // No other page takes over here, unlike when a tab is hidden.
        if (pages_.active_ == this)
            pages_.active_ = nullptr;
    }
    void SetBounds(const TBounds&) override {}
    TBounds GetBounds() const override
    {
        const TBounds pages = pages_.bounds_;
        // The page fills what the tab row leaves: a page control of 300 by 200 gives {0, 20, 300,
        // 180}. One only 15 high gives height 0 rather than -5.
        return {0, FakeScreen::kTabHeight, pages.Width, std::max(0, pages.Height - FakeScreen::kTabHeight)};
    }
    void SetVisible(bool) override {}
    void SetText(const std::string& text) override { text_ = text; }
    TClientSize GetClientSize() const override
    {
        const TBounds bounds = GetBounds();
        return {bounds.Width, bounds.Height};
    }
    void SetTabOrder(const std::vector<TWSControl*>&) override {}
    void SetTabVisible(bool visible) override
    {
        tabVisible_ = visible;
        // Like a page control: the shown page moves on when its tab goes.
        if (!visible && pages_.active_ == this) {
            // Cleared first, so that no page is active when no tab is left visible. The search
            // starts at the first sheet, not at the neighbour: with A, B and C visible and C
            // active, hiding C activates A.
            pages_.active_ = nullptr;
            for (TFakeWSTabSheet* sheet : pages_.sheets_) {
                if (sheet->tabVisible_) {
                    pages_.active_ = sheet;
                    break;
                }
            }
        }
    }
    bool GetTabVisible() const override { return tabVisible_; }

    TTabSheet& sheet_;
    TFakeWSPageControl& pages_;
    std::string text_;
    bool tabVisible_ = true;
};

void TFakeWSPageControl::SetBounds(const TBounds& bounds)
{
    // Stored before the sheets are told, because their GetBounds is worked out from it. Each sheet
    // is told even when the size is unchanged.
    bounds_ = bounds;
    for (TFakeWSTabSheet* sheet : sheets_)
        sheet->sheet_.Resized();
}

TWSTabSheet* TFakeWSPageControl::GetActivePage() const
{
    return active_;
}

void TFakeWSPageControl::SetActivePage(TWSTabSheet* page)
{
    // A null page leaves none active. The cast is unchecked, so a page must be one of this file's
    // sheets.
    active_ = static_cast<TFakeWSTabSheet*>(page);
}

}  // namespace

std::unique_ptr<TWSPageControl> CreateWSPageControl(TPageControl& pageControl, TWSWinControl&)
{
    return std::make_unique<TFakeWSPageControl>(pageControl);
}
std::unique_ptr<TWSTabSheet> CreateWSTabSheet(TTabSheet& sheet, TWSPageControl& pageControl)
{
    return std::make_unique<TFakeWSTabSheet>(sheet, static_cast<TFakeWSPageControl&>(pageControl));
}
