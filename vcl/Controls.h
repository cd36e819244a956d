// Controls: placement in the parent, alignment and anchors, native handles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Property.h"
#include "vcl/WidgetSet.h"

class TWinControl;

// How a control fills its parent.
enum TAlign { alNone, alLeft, alClient };

// The parent's edges a control keeps its distance to when the parent is
// resized; anchored on both sides of an axis, it stretches along it.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    // Leaves its parent and frees its native control.
    ~TControl() override;

    // Moves and sizes the control as designed; later resizes of the parent
    // move or stretch it from here, by its alignment and anchors.
    void SetBounds(int left, int top, int width, int height);
    // Where the control is now, as the native control has it.
    TBounds BoundsRect() const;

    // The native control; null until the control has a parent.
    TWSControl* Handle() const { return handle_.get(); }

    bool ReadProperty(const TFormProperty& property) override;

protected:
    // Makes the native control inside the parent's.
    virtual std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) = 0;
    // Pushes what the class keeps beyond the common properties (lines,
    // checked state) to a handle just made.
    virtual void HandleCreated() {}
    // The handle made by the class itself (a form has no parent).
    void AdoptHandle(std::unique_ptr<TWSControl> handle);

private:
    friend class TWinControl;
    TWinControl* GetParent() const { return parent_; }
    void SetParent(TWinControl* parent);
    int GetLeft() const { return BoundsRect().Left; }
    int GetTop() const { return BoundsRect().Top; }
    int GetWidth() const { return BoundsRect().Width; }
    int GetHeight() const { return BoundsRect().Height; }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    TAlign GetAlign() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors GetAnchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);
    bool GetVisible() const { return visible_; }
    void SetVisible(bool visible);
    std::string GetCaption() const { return caption_; }
    void SetCaption(std::string caption);
    int GetTabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);

    // The bounds for a parent whose client area is `client`.
    TBounds Placement(TClientSize client) const;

    TWinControl* parent_ = nullptr;
    TBounds designBounds_;      // as last set by SetBounds
    TClientSize designClient_;  // the parent's client size at that moment
    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    bool visible_ = true;
    std::string caption_;
    int tabOrder_ = -1;  // -1: not in the tab order
    std::unique_ptr<TWSControl> handle_;

public:
    TProperty<TControl, TWinControl*, &TControl::GetParent, &TControl::SetParent> Parent{this};
    TProperty<TControl, int, &TControl::GetLeft, &TControl::SetLeft> Left{this};
    TProperty<TControl, int, &TControl::GetTop, &TControl::SetTop> Top{this};
    TProperty<TControl, int, &TControl::GetWidth, &TControl::SetWidth> Width{this};
    TProperty<TControl, int, &TControl::GetHeight, &TControl::SetHeight> Height{this};
    TProperty<TControl, TAlign, &TControl::GetAlign, &TControl::SetAlign> Align{this};
    TProperty<TControl, TAnchors, &TControl::GetAnchors, &TControl::SetAnchors> Anchors{this};
    TProperty<TControl, bool, &TControl::GetVisible, &TControl::SetVisible> Visible{this};
    TProperty<TControl, std::string, &TControl::GetCaption, &TControl::SetCaption> Caption{this};
    TProperty<TControl, int, &TControl::GetTabOrder, &TControl::SetTabOrder> TabOrder{this};
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    // Frees the controls it still holds, then itself.
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }

    TClientSize ClientSize() const;

    // Called by the widget set when the client area changed size: places
    // the children again.
    void Resized();
    // Places every child for the current client size by its alignment and
    // anchors.
    virtual void ArrangeControls();

    TWSWinControl* WinHandle() const { return static_cast<TWSWinControl*>(Handle()); }

private:
    friend class TControl;
    void InsertControl(TControl& control);
    void RemoveControl(TControl& control);
    void ArrangeControl(TControl& control);
    // Makes the children's handles once this control has its own.
    void CreateChildHandles();
    void UpdateTabOrder();

    std::vector<TControl*> controls_;
    bool destroying_ = false;
};
