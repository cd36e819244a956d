/*
 * Keeps the state of forms, their fonts and size limits, and runs the application around them.
 * Setters store a value and then pass it to the native window through FormHandle, so the form's
 * constructor creates that window first. Size limits and client sizes meet in SetClient, which
 * does not go below MinClientSize. Forms enter themselves in the global Application's list while
 * it exists, and HandleException goes through that list before it reports an error.
 */
#include "vcl/Forms.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "vcl/FormProperty.h"
#include "vcl/ScopedFlag.h"
#include "vcl/StdCtrls.h"

TApplication* Application = nullptr;

void TFont::SetName(std::string name)
{
    name_ = std::move(name);
    form_.FormHandle()->SetFont(name_, height_);
}

void TFont::SetHeight(int height)
{
    if (height == 0)
        throw std::invalid_argument("a font height of 0 has no size");
    height_ = height;
    form_.FormHandle()->SetFont(name_, height_);
}

int TFont::Size() const
{
    // Points from pixels at 96 dpi, rounded as the class library does.
    const int pixels = height_ < 0 ? -height_ : height_;
    // Adding 48, half of 96, rounds to the nearest point: a height of -11 gives (792 + 48) / 96 =
    // 8.
    return (pixels * 72 + 48) / 96;
}

void TSizeConstraints::SetMinWidth(int width)
{
    // A negative width counts as 0, which is no limit.
    minWidth_ = std::max(0, width);
    form_.ApplyConstraints();
}

void TSizeConstraints::SetMinHeight(int height)
{
    minHeight_ = std::max(0, height);
    form_.ApplyConstraints();
}

TForm::TForm(TComponent* owner) : TWinControl(owner)
{
    AdoptHandle(CreateWSForm(*this));
    FormHandle()->SetFont(Font.Name, Font.Height);
    // Comes last: if a step above throws, the destructor does not run and could not take the
    // pointer off the list again.
    if (Application)
        Application->liveForms_.push_back(this);
}

TForm::~TForm()
{
    // A form may outlive the application object, whose destructor sets Application to null.
    if (Application) {
        auto& forms = Application->liveForms_;
        forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    }
}

std::unique_ptr<TWSControl> TForm::CreateHandle(TWinControl&)
{
    throw std::logic_error("a form is a window of its own and has no parent");
}

void TForm::SetDesignFrame(TClientSize frame)
{
    designFrame_ = {std::max(0, frame.Width), std::max(0, frame.Height)};
    ApplyConstraints();
}

void TForm::Show()
{
    FormHandle()->Show();
}

void TForm::Close()
{
    FormHandle()->Close();
}

bool TForm::Showing() const
{
    return FormHandle()->Showing();
}

namespace {

// Searches depth first, in the order of Controls. A hidden container is skipped with all it holds,
// so a Cancel button inside it is not found.
TButton* ShownCancelButton(const TWinControl& container)
{
    for (int i = 0; i < container.ControlCount(); ++i) {
        TControl* control = container.Controls(i);
        if (!control->Visible)
            continue;
        if (auto* button = dynamic_cast<TButton*>(control); button && button->Cancel)
            return button;
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            if (TButton* button = ShownCancelButton(*inner))
                return button;
    }
    return nullptr;
}

}  // namespace

bool TForm::EscapePressed()
{
    TButton* button = ShownCancelButton(*this);
    if (!button)
        return false;
    button->Click();
    return true;
}

bool TForm::ReadProperty(const TFormProperty& property)
{
    const std::string& name = property.Name();
    // Assigning to these properties runs their setters, so a value takes effect on the native
    // window as soon as it is read.
    if (name == "Constraints.MinWidth")
        Constraints.MinWidth = property.Int();
    else if (name == "Constraints.MinHeight")
        Constraints.MinHeight = property.Int();
    else if (name == "Font.Name")
        Font.Name = property.Text();
    else if (name == "Font.Height")
        Font.Height = property.Int();
    // The window and its text take the system's colours and the default
    // character set; other values are not supported.
    else if (name == "Color")
        property.Only("clBtnFace");
    else if (name == "Font.Color")
        property.Only("clWindowText");
    else if (name == "Font.Charset")
        property.Only("DEFAULT_CHARSET");
    else if (name == "Font.Style") {
        if (property.Value().kind != TFormValue::Set || !property.Value().names.empty())
            property.Fail("only the plain style [] is supported");
    } else
        return TWinControl::ReadProperty(property);
    return true;
}

void TForm::SetClientWidth(int width)
{
    SetClient({width, ClientSize().Height});
}

void TForm::SetClientHeight(int height)
{
    SetClient({ClientSize().Width, height});
}

void TForm::SetClient(TClientSize size)
{
    const TClientSize least = MinClientSize();
    size.Width = std::max(size.Width, least.Width);
    size.Height = std::max(size.Height, least.Height);
    FormHandle()->SetClientSize(size);
    // Has to follow the resize, so that the controls are placed for the new client area.
    ArrangeControls();
}

TClientSize TForm::MinClientSize() const
{
    const int minWidth = Constraints.MinWidth;
    const int minHeight = Constraints.MinHeight;
    // With a MinWidth of 320 and a design frame 8 wide, the client area must be at least 312 wide.
    // A limit smaller than the frame gives 0.
    return {std::max(0, minWidth - designFrame_.Width), std::max(0, minHeight - designFrame_.Height)};
}

void TForm::ApplyConstraints()
{
    const TClientSize least = MinClientSize();
    FormHandle()->SetMinClientSize(least);
    const TClientSize now = ClientSize();
    // The form only grows here: SetClient raises the side that is too small and keeps the other.
    if (now.Width < least.Width || now.Height < least.Height)
        SetClient(now);
}

TApplication::TApplication(int& argc, char** argv) : ws_(CreateWSApplication(*this, argc, argv))
{
    Application = this;
    SetEventExceptionReport([this] { HandleException(); });
}

TApplication::~TApplication()
{
    // The forms go first, while Application is still set, because ~TForm takes itself off
    // liveForms_ through it. They also go before the widget set that their windows belong to.
    forms_.clear();
    ws_.reset();
    Application = nullptr;
    SetEventExceptionReport(nullptr);
}

bool TApplication::DisplayAvailable(std::string& reason)
{
    return WSDisplayAvailable(reason);
}

void TApplication::Initialize()
{
    ws_->Initialize();
}

int TApplication::Run()
{
    if (forms_.empty())
        return 0;
    return ws_->Run(*MainForm()->FormHandle());
}

void TApplication::ProcessMessages()
{
    ws_->ProcessMessages();
}

void TApplication::SetTitle(std::string title)
{
    title_ = std::move(title);
    ws_->SetTitle(title_);
}

void TApplication::ShowException(const std::exception& error)
{
    ShowExceptionMessage(error.what());
}

void TApplication::ShowExceptionMessage(const std::string& message)
{
    // One box at a time: a handler failing again while its report is open
    // (a timer keeps firing) must not stack up boxes.
    if (showingException_) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    const TScopedFlag showing(showingException_);
    ws_->MessageBox(title_, message, mtError);
}

void TApplication::HandleException()
{
    std::string message = "An unknown error stopped the last action.";
    try {
        // Rethrows the exception being handled to learn its type. With none being handled, this
        // would end the program.
        throw;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    // liveForms_ rather than forms_, so that forms made without CreateForm are covered too.
    for (TForm* form : liveForms_)
        form->CloseAbandonedUpdates();
    ShowExceptionMessage(message);
}

TBounds FitFrameInto(const TBounds& frame, const TBounds& area, const TClientSize& least)
{
    TBounds fit;
    fit.Width = std::max(std::min(frame.Width, area.Width), least.Width);
    fit.Height = std::max(std::min(frame.Height, area.Height), least.Height);
    // The inner min keeps the right edge inside the area, then the outer max gives the left edge
    // priority. For a frame at 900, 400 wide, in an area from 0 to 1200, Left becomes min(900,
    // 800) = 800. If `least` forces a width of 1300, Left is max(0, -100) = 0 and the excess lies
    // on the right.
    fit.Left = std::max(area.Left, std::min(frame.Left, area.Left + area.Width - fit.Width));
    fit.Top = std::max(area.Top, std::min(frame.Top, area.Top + area.Height - fit.Height));
    return fit;
}
