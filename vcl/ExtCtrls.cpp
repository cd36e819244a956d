/*
 * Implements a timer that runs a handler on native ticks and a control the program draws in a
 * handler. The timer has its native part from construction on and restarts it whenever its
 * interval or enabled state is set. The paint box has one only inside a parent: until then its
 * redraw and scroll requests do nothing, while its accessible texts are stored and handed over in
 * HandleCreated.
 */
#include "vcl/ExtCtrls.h"

#include <stdexcept>
#include <utility>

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
        // Checked before the cast, which would turn -1 into a huge unsigned interval.
        if (interval < 0)
            property.Fail("Interval cannot be negative");
        // The comma makes the result true whatever was assigned; returning the value itself would
        // report an interval of 0 as an unknown property.
        return Interval = static_cast<unsigned>(interval), true;
    }
    if (name == "Enabled")
        return Enabled = property.Bool(), true;
    if (name == "OnTimer")
        return OnTimer = property.Method(), true;
    return TComponent::ReadProperty(property);
}

TPaintBox::TPaintBox(TComponent* owner) : TControl(owner) {}

TCanvas& TPaintBox::Canvas() const
{
    if (!canvas_)
        throw std::logic_error(Name + ": the canvas is there only while the box paints");
    return *canvas_;
}

void TPaintBox::Paint(TWSCanvas& native)
{
    TCanvas canvas(native);
    // The canvas lives on this stack, so Canvas() must stop handing it out
    // when Paint returns, whether OnPaint ends or throws.
    struct TCanvasInUse {
        // The initializer below assigns canvas_ and yields it as an lvalue, so this refers to the
        // member itself and not to a copy.
        TCanvas*& slot;
        ~TCanvasInUse() { slot = nullptr; }
    } inUse{canvas_ = &canvas};
    if (OnPaint)
        RunHandler(OnPaint);
}

void TPaintBox::Invalidate()
{
    if (auto* handle = PaintHandle())
        handle->Invalidate();
}

void TPaintBox::InvalidateRect(const TRect& rect)
{
    if (auto* handle = PaintHandle())
        handle->InvalidateRect(rect);
}

void TPaintBox::Scroll(const TRect& rect, int dx)
{
    if (auto* handle = PaintHandle())
        handle->Scroll(rect, dx);
}

void TPaintBox::SetAccessibleName(std::string name)
{
    if (name == accessibleName_)
        return;
    accessibleName_ = std::move(name);
    if (auto* handle = PaintHandle())
        handle->SetAccessibleName(accessibleName_);
}

void TPaintBox::SetAccessibleDescription(std::string description)
{
    if (description == accessibleDescription_)
        return;
    accessibleDescription_ = std::move(description);
    if (auto* handle = PaintHandle())
        handle->SetAccessibleDescription(accessibleDescription_);
}

bool TPaintBox::ReadProperty(const TFormProperty& property)
{
    if (property.Name() == "OnPaint")
        return OnPaint = property.Method(), true;
    return TControl::ReadProperty(property);
}

std::unique_ptr<TWSControl> TPaintBox::CreateHandle(TWinControl& parent)
{
    // SetParent calls this only when the parent has a handle, so WinHandle() can be dereferenced.
    return CreateWSPaintBox(*this, *parent.WinHandle());
}

void TPaintBox::HandleCreated()
{
    // Also runs after a change of parent, when the new native control knows nothing of texts given
    // to the earlier one.
    PaintHandle()->SetAccessibleName(accessibleName_);
    PaintHandle()->SetAccessibleDescription(accessibleDescription_);
}
