// The page control and its pages.
#pragma once

#include <vector>

#include "vcl/Controls.h"

class TTabSheet;

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    // Frees its pages while their list still exists.
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;

public:
    void ArrangeControls() override;
    bool ReadProperty(const TFormProperty& property) override;

private:
    friend class TTabSheet;
    TTabSheet* GetActivePage() const;
    void SetActivePage(TTabSheet* page);

    std::vector<TTabSheet*> pages_;  // in the order they were made

public:
    // The page shown; hiding its tab lets the page control pick another.
    TProperty<TPageControl, TTabSheet*, &TPageControl::GetActivePage, &TPageControl::SetActivePage>
        ActivePage{this};
};

// A page of its parent page control, made as its last page.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    TWSTabSheet* SheetHandle() const { return static_cast<TWSTabSheet*>(Handle()); }

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;
    void HandleCreated() override;

private:
    bool GetTabVisible() const;
    void SetTabVisible(bool visible);

    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;  // until the native page exists

public:
    // Whether the page's tab is shown. Setting the value it already has
    // costs nothing.
    TProperty<TTabSheet, bool, &TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible> TabVisible{this};
};
