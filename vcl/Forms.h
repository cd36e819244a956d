// The form and the application object.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Controls.h"

class TForm;

// The form's font, which its controls use too.
class TFont {
public:
    explicit TFont(TForm& form) : form_(form) {}

private:
    std::string GetName() const { return name_; }
    void SetName(std::string name);
    int GetHeight() const { return height_; }
    void SetHeight(int height);

    TForm& form_;
    std::string name_ = "MS Sans Serif";
    int height_ = -11;  // negative: the character height in pixels at 96 dpi

public:
    TProperty<TFont, std::string, &TFont::GetName, &TFont::SetName> Name{this};
    TProperty<TFont, int, &TFont::GetHeight, &TFont::SetHeight> Height{this};
    // In points, from the height.
    int Size() const;
};

// The smallest outer size the user can give the form; 0 is no limit.
class TSizeConstraints {
public:
    explicit TSizeConstraints(TForm& form) : form_(form) {}

private:
    int GetMinWidth() const { return minWidth_; }
    void SetMinWidth(int width);
    int GetMinHeight() const { return minHeight_; }
    void SetMinHeight(int height);

    TForm& form_;
    int minWidth_ = 0;
    int minHeight_ = 0;

public:
    TProperty<TSizeConstraints, int, &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth> MinWidth{
        this};
    TProperty<TSizeConstraints, int, &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight>
        MinHeight{this};
};

// A top-level window. Its native window exists from construction on,
// hidden until shown.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;

    TFont Font{*this};
    TSizeConstraints Constraints{*this};

    // The outer size the form was designed with around its client area, so
    // that outer constraints can be kept on the client area on any toolkit.
    void SetDesignFrame(TClientSize frame);

    // Shows the form, or brings it to the front when it is shown.
    void Show();
    void Close();
    bool Showing() const;
    // Called by the widget set on Escape that no control took: clicks the
    // form's shown Cancel button; false when it has none.
    bool EscapePressed();

    TWSForm* FormHandle() const { return static_cast<TWSForm*>(Handle()); }

    bool ReadProperty(const TFormProperty& property) override;

protected:
    std::unique_ptr<TWSControl> CreateHandle(TWinControl& parent) override;

private:
    friend class TFont;
    friend class TSizeConstraints;
    int GetClientWidth() const { return ClientSize().Width; }
    void SetClientWidth(int width);
    int GetClientHeight() const { return ClientSize().Height; }
    void SetClientHeight(int height);
    void SetClient(TClientSize size);
    TClientSize MinClientSize() const;
    void ApplyConstraints();

    TClientSize designFrame_;

public:
    TProperty<TForm, int, &TForm::GetClientWidth, &TForm::SetClientWidth> ClientWidth{this};
    TProperty<TForm, int, &TForm::GetClientHeight, &TForm::SetClientHeight> ClientHeight{this};
};

class TApplication {
public:
    // Opens the display; a display that cannot be opened ends the process
    // with a message on stderr and exit code 1.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Whether a window can be opened at all; if not, `reason` says why. The
    // check runs before the application object exists.
    static bool DisplayAvailable(std::string& reason);

    void Initialize();

    // Makes a form owned by the application; the first one is the main
    // form, whose closing ends Run.
    template <class Form, class... Args>
    void CreateForm(Form*& form, Args&&... args)
    {
        auto created = std::make_unique<Form>(std::forward<Args>(args)...);
        form = created.get();
        forms_.push_back(std::move(created));
    }

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows the main form and runs the message loop until it closes.
    int Run();
    // Handles the messages waiting, without waiting for more.
    void ProcessMessages();

    // Reports an exception in a modal box and lets the program go on.
    void ShowException(const std::exception& error);
    // Reports the exception being handled; call it from a catch block.
    void HandleException();

    TWSApplication& WidgetSet() { return *ws_; }

private:
    std::string GetTitle() const { return title_; }
    void SetTitle(std::string title);
    void ShowExceptionMessage(const std::string& message);

    friend class TForm;
    std::unique_ptr<TWSApplication> ws_;
    std::vector<std::unique_ptr<TForm>> forms_;  // made by CreateForm
    std::vector<TForm*> liveForms_;              // every form that exists
    std::string title_;
    bool showingException_ = false;

public:
    // Caption of the application's message boxes.
    TProperty<TApplication, std::string, &TApplication::GetTitle, &TApplication::SetTitle> Title{this};
};

// The one application object, set while it exists.
extern TApplication* Application;

// Where a form's outer frame goes so that the user reaches all of it, the
// caption's buttons too: moved inside the work area `area` and, only where
// it is still larger, made smaller, though never below `least`. Each
// backend measures the frame, the area and the least frame in its pixels.
TBounds FitFrameInto(const TBounds& frame, const TBounds& area, const TClientSize& least);
