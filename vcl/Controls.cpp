/*
 * Keeps a tree of controls in step with the native controls that show them. Joining a parent is
 * what makes a child's handle: it is created inside the parent's, given the stored state, placed,
 * shown, and then its own children get theirs. A child whose parent has no handle yet waits in
 * controls_ until CreateChildHandles reaches it. Bounds are stored as designed, with the parent's
 * client size at that moment, and Placement works from those two, so repeated resizes do not add
 * up errors.
 */
#include "vcl/Controls.h"

#include <algorithm>
#include <utility>

#include "vcl/FormProperty.h"

namespace {

// A change of the parent's extent along one axis: anchored on both sides the
// control stretches, on the far side alone it moves along.
void FollowEdges(int& position, int& extent, int growth, bool nearEdge, bool farEdge)
{
    // With a growth of 50, a control at 10 that is 100 wide becomes 150 wide when anchored on both
    // sides, and moves to 60 when anchored on the far side alone. Otherwise it stays as it is.
    if (nearEdge && farEdge)
        extent += growth;
    else if (farEdge)
        position += growth;
}

}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    // Leaving comes first, so the parent rebuilds its tab order without a handle that is about to
    // go.
    if (parent_)
        parent_->RemoveControl(*this);
    handle_.reset();
}

void TControl::AdoptHandle(std::unique_ptr<TWSControl> handle)
{
    handle_ = std::move(handle);
}

void TControl::SetParent(TWinControl* parent)
{
    // Setting the same parent does nothing, which is why CreateChildHandles goes through null to
    // get a handle made.
    if (parent == parent_)
        return;
    if (parent_) {
        parent_->RemoveControl(*this);
        // The native control was made inside the old parent's, so it cannot move along; a new one
        // is made below.
        handle_.reset();
    }
    parent_ = parent;
    if (!parent_)
        return;
    // Listed even when the parent has no handle, since CreateChildHandles finds the waiting
    // children in this list.
    parent_->InsertControl(*this);
    if (!parent_->Handle())
        return;  // made with the parent's handle
    handle_ = CreateHandle(*parent_);
    handle_->SetText(caption_);
    HandleCreated();
    // Placed before it is shown: a toolkit sizes a control shown without a
    // size to its content first (Qt measures the caption, loading the font).
    parent_->ArrangeControl(*this);
    handle_->SetVisible(visible_);
    // RemoveControl and this call keep the native tab order current; it takes in only controls
    // with a handle, so it must follow CreateHandle.
    parent_->UpdateTabOrder();
    if (auto* container = dynamic_cast<TWinControl*>(this))
        container->CreateChildHandles();
}

TBounds TControl::BoundsRect() const
{
    // Alignment and anchors may have placed the native control away from its designed bounds, so
    // its own answer wins.
    return handle_ ? handle_->GetBounds() : designBounds_;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    designBounds_ = {left, top, std::max(0, width), std::max(0, height)};
    if (parent_) {
        // Recorded together with the bounds, so growth counts from here: right after this call it
        // is 0, and an unaligned control sits exactly where it was put.
        designClient_ = parent_->ClientSize();
        parent_->ArrangeControl(*this);
    } else if (handle_) {
        handle_->SetBounds(designBounds_);
    }
    if (auto* container = dynamic_cast<TWinControl*>(this))
        container->ArrangeControls();
}

void TControl::SetLeft(int left)
{
    // The other three values are taken as they are now, so a stretched width becomes the designed
    // width.
    const TBounds now = BoundsRect();
    SetBounds(left, now.Top, now.Width, now.Height);
}

void TControl::SetTop(int top)
{
    const TBounds now = BoundsRect();
    SetBounds(now.Left, top, now.Width, now.Height);
}

void TControl::SetWidth(int width)
{
    const TBounds now = BoundsRect();
    SetBounds(now.Left, now.Top, width, now.Height);
}

void TControl::SetHeight(int height)
{
    const TBounds now = BoundsRect();
    SetBounds(now.Left, now.Top, now.Width, height);
}

void TControl::SetAlign(TAlign align)
{
    // The designed bounds are left alone, so going back to alNone places the control by them
    // again.
    align_ = align;
    if (parent_)
        parent_->ArrangeControl(*this);
}

void TControl::SetAnchors(TAnchors anchors)
{
    // Distances are kept from where the control is now.
    const TBounds now = BoundsRect();
    anchors_ = anchors;
    // Records the present bounds and client size as the design, so that the new anchors start from
    // a growth of 0 and the control does not jump.
    SetBounds(now.Left, now.Top, now.Width, now.Height);
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    if (handle_)
        handle_->SetVisible(visible);
}

void TControl::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    if (handle_)
        handle_->SetText(caption_);
}

void TControl::SetTabOrder(int order)
{
    tabOrder_ = order < 0 ? -1 : order;
    if (parent_)
        parent_->UpdateTabOrder();
}

TBounds TControl::Placement(TClientSize client) const
{
    if (align_ == alClient)
        return {0, 0, client.Width, client.Height};
    TBounds placed = designBounds_;
    // A recorded width of 0 gives nothing to measure growth from; without this test the parent's
    // whole width would count as growth.
    if (designClient_.Width > 0)
        FollowEdges(placed.Left, placed.Width, client.Width - designClient_.Width, anchors_ & akLeft,
                    anchors_ & akRight);
    if (designClient_.Height > 0)
        FollowEdges(placed.Top, placed.Height, client.Height - designClient_.Height, anchors_ & akTop,
                    anchors_ & akBottom);
    // A shrinking parent can push a stretched size below 0: 100 wide in a client designed at 200
    // and now 40 gives 100 - 160 = -60, which becomes 0.
    placed.Width = std::max(0, placed.Width);
    placed.Height = std::max(0, placed.Height);
    if (align_ == alLeft)
        return {0, 0, placed.Width, client.Height};
    return placed;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // Children go before the native control that holds theirs.
    destroying_ = true;
    // The child's destructor takes it out of controls_ through RemoveControl, which is what ends
    // this loop.
    while (!controls_.empty())
        delete controls_.back();
}

TClientSize TWinControl::ClientSize() const
{
    // Without a native control there is no client area to ask for, so the whole bounds stand in
    // for it.
    if (WinHandle())
        return WinHandle()->GetClientSize();
    const TBounds bounds = BoundsRect();
    return {bounds.Width, bounds.Height};
}

void TWinControl::Resized()
{
    ArrangeControls();
}

void TWinControl::ArrangeControls()
{
    for (TControl* control : controls_)
        ArrangeControl(*control);
}

void TWinControl::ArrangeControl(TControl& control)
{
    // A child without a handle is skipped; SetParent places it when its handle is made.
    if (control.handle_)
        control.handle_->SetBounds(control.Placement(ClientSize()));
}

void TWinControl::InsertControl(TControl& control)
{
    controls_.push_back(&control);
}

void TWinControl::RemoveControl(TControl& control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
    if (!destroying_)
        UpdateTabOrder();
}

void TWinControl::CreateChildHandles()
{
    // A copy, because SetParent takes each waiting child out of controls_ and appends it again.
    // When all of a, b, c wait, the list goes b c a, then c a b, then a b c, so the order
    // survives.
    const std::vector<TControl*> waiting = controls_;
    for (TControl* control : waiting) {
        if (control->handle_)
            continue;
        // Joining again makes the handle inside this control's.
        control->SetParent(nullptr);
        control->SetParent(this);
    }
}

void TWinControl::UpdateTabOrder()
{
    if (!WinHandle())
        return;
    std::vector<TControl*> ordered;
    for (TControl* control : controls_) {
        if (control->tabOrder_ >= 0 && control->handle_)
            ordered.push_back(control);
    }
    // Stable, so controls with equal tab orders keep the order in which they joined: orders 1, 0,
    // 1 come out as the 0, the first 1, the second 1.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TControl* a, const TControl* b) { return a->tabOrder_ < b->tabOrder_; });
    std::vector<TWSControl*> handles;
    for (TControl* control : ordered)
        handles.push_back(control->handle_.get());
    WinHandle()->SetTabOrder(handles);
}

namespace {

TAlign AlignOf(const TFormProperty& property)
{
    const std::string word = property.Identifier();
    if (word == "alNone")
        return alNone;
    if (word == "alLeft")
        return alLeft;
    if (word == "alClient")
        return alClient;
    property.Fail("unsupported alignment " + word);
}

TAnchors AnchorsOf(const TFormProperty& property)
{
    if (property.Value().kind != TFormValue::Set)
        property.Fail("Anchors must be a set such as [akLeft, akTop]");
    const std::pair<const char*, TAnchorKind> kinds[] = {
        {"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
    TAnchors anchors = 0;
    for (const std::string& word : property.Value().names) {
        bool known = false;
        for (const auto& [kindName, kind] : kinds) {
            if (word == kindName) {
                // The kinds are single bits, so [akLeft, akRight] gives 1 | 4 = 5. An empty set
                // gives 0, with which the control neither moves nor stretches.
                anchors |= kind;
                known = true;
            }
        }
        if (!known)
            property.Fail("unknown anchor " + word);
    }
    return anchors;
}

}  // namespace

bool TControl::ReadProperty(const TFormProperty& property)
{
    // Values go through the same setters as in code. Each of the four bounds keeps the other
    // three, so a description may give them in any order.
    const std::string& name = property.Name();
    if (name == "Left")
        Left = property.Int();
    else if (name == "Top")
        Top = property.Int();
    else if (name == "Width")
        Width = property.Int();
    else if (name == "Height")
        Height = property.Int();
    else if (name == "Caption")
        Caption = property.Text();
    else if (name == "TabOrder")
        TabOrder = property.Int();
    else if (name == "Visible")
        Visible = property.Bool();
    else if (name == "Align")
        Align = AlignOf(property);
    else if (name == "Anchors")
        Anchors = AnchorsOf(property);
    else
        return TComponent::ReadProperty(property);
    return true;
}
