// The fake handles of Forms.h's form and application, and what tests read
// of them.
#include <memory>
#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/fake/FakeWSControls.h"
#include "vcl/fake/FakeWidgetSet.h"

namespace {

class TFakeWSForm : public TWSForm {
public:
    explicit TFakeWSForm(TForm& form) : form_(form) {}
    ~TFakeWSForm() override { Screen().destroyed.push_back(text_); }
    // Keeps only the position. The width and height passed here are dropped, as the size of a form
    // is set through SetClientSize.
    void SetBounds(const TBounds& bounds) override { position_ = {bounds.Left, bounds.Top}; }
    TBounds GetBounds() const override
    {
        // Joins the position from SetBounds with the size from SetClientSize: after SetBounds({10,
        // 20, 300, 200}) and SetClientSize({280, 170}) this gives {10, 20, 280, 170}.
        return {position_.Width, position_.Height, client_.Width, client_.Height};
    }
    // Changes the state without counting a show; only Show adds to shows_.
    void SetVisible(bool visible) override { showing_ = visible; }
    void SetText(const std::string& text) override { text_ = text; }
    TClientSize GetClientSize() const override { return client_; }
    void SetTabOrder(const std::vector<TWSControl*>& children) override { tabOrder_ = children; }
    void SetClientSize(TClientSize size) override
    {
        client_ = size;
        // Called after the store so that handlers see the new size, and also when the size is the
        // same as before.
        form_.Resized();
    }
    void SetMinClientSize(TClientSize size) override { minClient_ = size; }
    void SetFont(const std::string& name, int height) override
    {
        fontName_ = name;
        fontHeight_ = height;
    }
    void Show() override
    {
        showing_ = true;
        // Counts each call, even when the form is already showing.
        ++shows_;
    }
    void Close() override { showing_ = false; }
    bool Showing() const override { return showing_; }

    TForm& form_;
    // A size type used as a pair: Width holds Left and Height holds Top.
    TClientSize position_;  // Left, Top
    TClientSize client_;
    TClientSize minClient_;
    std::string text_;
    std::string fontName_;
    int fontHeight_ = 0;
    bool showing_ = false;
    int shows_ = 0;
    std::vector<TWSControl*> tabOrder_;
};
class TFakeWSApplication : public TWSApplication {
public:
    void Initialize() override {}
    void SetTitle(const std::string&) override {}
    int Run(TWSForm& mainForm) override
    {
        // There is no event loop: the main form is shown and Run returns 0 at once, with the form
        // still showing.
        mainForm.Show();
        return 0;
    }
    void ProcessMessages() override {}
    void MessageBox(const std::string& caption, const std::string& text, TMsgDlgType type) override
    {
        // Noted before the callback runs, so the callback can already find this box at the end of
        // the list.
        Screen().boxes.push_back({caption, text, type});
        // Calling an empty std::function would throw, so the callback is optional. It runs inside
        // MessageBox, which returns only after it has finished.
        if (Screen().whileBoxOpen)
            Screen().whileBoxOpen();
    }
    void SetClipboardText(const std::string& text) override { Screen().clipboard = text; }
    std::string ClipboardText() const override { return Screen().clipboard; }
};

}  // namespace

bool WSDisplayAvailable(std::string&)
{
    // Always available, so the string is left untouched.
    return true;
}
std::unique_ptr<TWSApplication> CreateWSApplication(TApplication&, int&, char**)
{
    return std::make_unique<TFakeWSApplication>();
}
std::unique_ptr<TWSForm> CreateWSForm(TForm& form)
{
    return std::make_unique<TFakeWSForm>(form);
}
TClientSize NativeMinClientSize(const TForm& form)
{
    // Needs a form whose handle was made by CreateWSForm above, since neither the cast nor the
    // pointer is checked. This goes for the other form readers too.
    return static_cast<const TFakeWSForm*>(form.Handle())->minClient_;
}
std::string NativeFontName(const TForm& form)
{
    return static_cast<const TFakeWSForm*>(form.Handle())->fontName_;
}
int NativeFontHeight(const TForm& form)
{
    return static_cast<const TFakeWSForm*>(form.Handle())->fontHeight_;
}
std::vector<const TWSControl*> NativeTabOrder(const TWinControl& control)
{
    // Forms and plain containers are separate fake types, each with its own tabOrder_, so the type
    // is found at run time. A null handle or one of another type matches neither and gives an
    // empty order.
    const auto* handle = control.Handle();
    std::vector<TWSControl*> order;
    if (const auto* form = dynamic_cast<const TFakeWSForm*>(handle))
        order = form->tabOrder_;
    else if (const auto* winControl = dynamic_cast<const TFakeWSWinControl*>(handle))
        order = winControl->tabOrder_;
    // Copied element by element, because a vector of pointers does not convert to a vector of
    // pointers to const.
    return {order.begin(), order.end()};
}
int NativeShows(const TForm& form)
{
    return static_cast<const TFakeWSForm*>(form.Handle())->shows_;
}
