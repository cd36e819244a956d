/*
 * Implements a tabbed container and its pages over native controls. A page enters the container's
 * pages_ list in its CreateHandle, once its native page is made, and leaves it in its destructor.
 * The active page is not stored here: it is read from and set on the native control, then matched
 * back to a page by handle.
 */
#include "vcl/ComCtrls.h"

#include <algorithm>
#include <stdexcept>

#include "vcl/FormProperty.h"

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {}

TPageControl::~TPageControl()
{
    // Each page leaves the list as it goes.
    while (!pages_.empty())
        delete pages_.back();
}

std::unique_ptr<TWSControl> TPageControl::CreateHandle(TWinControl& parent)
{
    return CreateWSPageControl(*this, *parent.WinHandle());
}

void TPageControl::ArrangeControls()
{
    // The pages fill the page control's display area, which the native
    // control places; their own children are arranged as they resize.
    for (TTabSheet* page : pages_)
        page->ArrangeControls();
}

TTabSheet* TPageControl::GetActivePage() const
{
    const auto* handle = static_cast<const TWSPageControl*>(Handle());
    if (!handle)
        return nullptr;
    const TWSTabSheet* active = handle->GetActivePage();
    for (TTabSheet* page : pages_) {
        // The test of active matters: without it a null active page would match a page whose own
        // handle is null.
        if (active && page->SheetHandle() == active)
            return page;
    }
    return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A page learns its page control only in CreateHandle, so one that has never had a native page
    // is refused here too.
    if (page && page->PageControl() != this)
        throw std::invalid_argument("the active page must be a page of this page control");
    if (auto* handle = static_cast<TWSPageControl*>(Handle()))
        handle->SetActivePage(page ? page->SheetHandle() : nullptr);
}

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {}

TTabSheet::~TTabSheet()
{
    if (pageControl_) {
        auto& pages = pageControl_->pages_;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    }
}

std::unique_ptr<TWSControl> TTabSheet::CreateHandle(TWinControl& parent)
{
    auto* pageControl = dynamic_cast<TPageControl*>(&parent);
    if (!pageControl)
        throw std::invalid_argument("a tab sheet's parent must be a page control");
    auto handle = CreateWSTabSheet(*this, *static_cast<TWSPageControl*>(pageControl->Handle()));
    // A page that rejoins the same parent gets a new handle, and this check keeps it from being
    // listed twice.
    if (pageControl_ != pageControl) {
        pageControl_ = pageControl;
        pageControl->pages_.push_back(this);
    }
    return handle;
}

void TTabSheet::HandleCreated()
{
    // SetParent stores the handle before it calls this, so SheetHandle() is not null, and a value
    // set earlier reaches the native page.
    SheetHandle()->SetTabVisible(tabVisible_);
}

bool TTabSheet::GetTabVisible() const
{
    return SheetHandle() ? SheetHandle()->GetTabVisible() : tabVisible_;
}

void TTabSheet::SetTabVisible(bool visible)
{
    tabVisible_ = visible;
    if (SheetHandle() && SheetHandle()->GetTabVisible() != visible)
        SheetHandle()->SetTabVisible(visible);
}

bool TPageControl::ReadProperty(const TFormProperty& property)
{
    if (property.Name() != "ActivePage")
        return TWinControl::ReadProperty(property);
    // The page may come later in the description.
    const std::string pageName = property.Identifier();
    // The lambda holds its own copy of the property, so Fail can still name the line when the step
    // runs later.
    property.AfterRead([this, property, pageName] {
        auto* page = dynamic_cast<TTabSheet*>(Owner()->FindComponent(pageName));
        if (!page || page->PageControl() != this)
            property.Fail(pageName + " is not a page of " + Name);
        ActivePage = page;
    });
    return true;
}
