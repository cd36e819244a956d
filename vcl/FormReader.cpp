#include "vcl/FormReader.h"

#include <cctype>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

// One value of a property: a number, a text, a name, or a set of names.
struct Value {
    enum Kind { Number, Text, Name, Set } kind = Number;
    long long number = 0;
    std::string text;               // Text, Name
    std::vector<std::string> names;  // Set
};

struct Property {
    std::string name;  // dotted for nested ones: "Font.Name"
    Value value;
    int line = 0;
};

// Splits the description into tokens, keeping the line of each.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    int Line() const { return line_; }

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EReadError("form description, line " + std::to_string(line_) + ": " + what);
    }

    // Skips blanks and line ends; false at the end of the text.
    bool More()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            if (text_[pos_] == '\n')
                ++line_;
            ++pos_;
        }
        return pos_ < text_.size();
    }

    char Peek()
    {
        return More() ? text_[pos_] : '\0';
    }

    bool Accept(char c)
    {
        if (Peek() != c)
            return false;
        ++pos_;
        return true;
    }

    void Expect(char c, const std::string& what)
    {
        if (!Accept(c))
            Fail(std::string("expected ") + what);
    }

    bool AtIdentifier()
    {
        const char c = Peek();
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }

    std::string Identifier(const char* what)
    {
        if (!AtIdentifier())
            Fail(std::string("expected ") + what);
        const size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // Looks at the next identifier without taking it.
    std::string PeekIdentifier()
    {
        More();
        const size_t pos = pos_;
        const int line = line_;
        std::string word = AtIdentifier() ? Identifier("a name") : std::string();
        pos_ = pos;
        line_ = line;
        return word;
    }

    Value ReadValue()
    {
        Value value;
        const char c = Peek();
        if (c == '\'' || c == '#') {
            value.kind = Value::Text;
            value.text = ReadText();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = Value::Number;
            value.number = ReadNumber();
        } else if (c == '[') {
            ++pos_;
            value.kind = Value::Set;
            if (!Accept(']')) {
                do
                    value.names.push_back(Identifier("a name in the set"));
                while (Accept(','));
                Expect(']', "']' to close the set");
            }
        } else if (AtIdentifier()) {
            value.kind = Value::Name;
            value.text = Identifier("a value");
        } else {
            Fail("expected a value");
        }
        return value;
    }

private:
    long long ReadNumber()
    {
        const bool negative = Accept('-');
        if (!std::isdigit(static_cast<unsigned char>(Peek())))
            Fail("expected digits");
        long long number = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            number = number * 10 + (text_[pos_] - '0');
            if (number > INT_MAX)
                Fail("number out of range");
            ++pos_;
        }
        return negative ? -number : number;
    }

    // 'quoted' pieces ('' is a quote) and #code characters, joined when
    // adjacent or by '+'.
    std::string ReadText()
    {
        std::string text;
        for (;;) {
            if (Accept('\'')) {
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n')
                        Fail("text not closed on its line");
                    const char c = text_[pos_++];
                    if (c != '\'') {
                        text += c;
                    } else if (pos_ < text_.size() && text_[pos_] == '\'') {
                        text += '\'';
                        ++pos_;
                    } else {
                        break;
                    }
                }
            } else if (Accept('#')) {
                const long long code = ReadNumber();
                if (code < 0 || code > 255)
                    Fail("character code out of range");
                text += static_cast<char>(code);
            } else if (Accept('+')) {
                if (Peek() != '\'' && Peek() != '#')
                    Fail("expected text after '+'");
            } else {
                return text;
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

// The classes a description can make, by name.
std::unique_ptr<TComponent> MakeComponent(const std::string& className, TComponent& owner)
{
    static const std::map<std::string, std::function<TComponent*(TComponent&)>> kClasses{
        {"TButton", [](TComponent& o) { return static_cast<TComponent*>(new TButton(&o)); }},
        {"TCheckBox", [](TComponent& o) { return static_cast<TComponent*>(new TCheckBox(&o)); }},
        {"TListBox", [](TComponent& o) { return static_cast<TComponent*>(new TListBox(&o)); }},
        {"TPageControl",
         [](TComponent& o) { return static_cast<TComponent*>(new TPageControl(&o)); }},
        {"TTabSheet", [](TComponent& o) { return static_cast<TComponent*>(new TTabSheet(&o)); }},
        {"TTimer", [](TComponent& o) { return static_cast<TComponent*>(new TTimer(&o)); }},
    };
    const auto found = kClasses.find(className);
    if (found == kClasses.end())
        return nullptr;
    return std::unique_ptr<TComponent>(found->second(owner));
}

}  // namespace

class TFormReader {
public:
    TFormReader(TForm& form, std::string_view text, const TPublished& published)
        : form_(form), scanner_(text), published_(published)
    {
    }

    void Read(const char* className)
    {
        ReadHeader();
        const int rootLine = scanner_.Line();
        const std::string rootName = scanner_.Identifier("the form's name");
        scanner_.Expect(':', "':' after the form's name");
        const int classLine = scanner_.Line();
        const std::string rootClass = scanner_.Identifier("the form's class");
        if (rootClass != className)
            Fail(classLine, "describes a " + rootClass + ", not a " + className);
        form_.Name = rootName;
        ApplyFormProperties(ReadProperties());
        ReadChildren(form_);
        if (scanner_.More())
            scanner_.Fail("text after the form's closing 'end'");
        ResolveReferences();
        for (const auto& field : published_.fields_) {
            if (!bound_.count(field.name))
                Fail(rootLine, "nothing named " + field.name + " for the form's published field");
        }
    }

private:
    [[noreturn]] void Fail(int line, const std::string& what) const
    {
        throw EReadError("form description, line " + std::to_string(line) + ": " + what);
    }

    void ReadHeader()
    {
        if (scanner_.Identifier("'object'") != "object")
            scanner_.Fail("expected 'object'");
    }

    std::vector<Property> ReadProperties()
    {
        std::vector<Property> properties;
        for (;;) {
            const std::string word = scanner_.PeekIdentifier();
            if (word.empty())
                scanner_.Fail("expected a property, 'object' or 'end'");
            if (word == "object" || word == "end")
                return properties;
            Property property;
            property.line = scanner_.Line();
            property.name = scanner_.Identifier("a property");
            while (scanner_.Accept('.'))
                property.name += "." + scanner_.Identifier("a property after '.'");
            scanner_.Expect('=', "'=' after " + property.name);
            property.value = scanner_.ReadValue();
            properties.push_back(std::move(property));
        }
    }

    void ReadChildren(TComponent& parent)
    {
        for (;;) {
            const std::string word = scanner_.Identifier("'object' or 'end'");
            if (word == "end")
                return;
            if (word != "object")
                scanner_.Fail("properties come before the objects inside");
            ReadObject(parent);
        }
    }

    void ReadObject(TComponent& parent)
    {
        const int line = scanner_.Line();
        const std::string name = scanner_.Identifier("a component name");
        scanner_.Expect(':', "':' after " + name);
        const std::string className = scanner_.Identifier("a class name");
        if (form_.FindComponent(name))
            Fail(line, "a second component named " + name);

        auto* container = dynamic_cast<TWinControl*>(&parent);
        std::unique_ptr<TComponent> made = MakeComponent(className, form_);
        if (!made)
            Fail(line, "unknown class " + className);
        TComponent& component = *made;
        component.Name = name;
        if (auto* control = dynamic_cast<TControl*>(&component)) {
            if (!container)
                Fail(line, name + " must be inside a form or a control that holds controls");
            try {
                control->Parent = container;
            } catch (const std::exception& error) {
                Fail(line, error.what());
            }
        }
        Bind(component, line);
        for (const Property& property : ReadProperties())
            ApplyAtItsLine(component, property);
        made.release();  // owned by the form from here on
        ReadChildren(component);
    }

    void Bind(TComponent& component, int line)
    {
        for (const auto& field : published_.fields_) {
            if (field.name != component.Name)
                continue;
            if (!field.bind(component))
                Fail(line, "the published field " + component.Name + " has another type");
            bound_.insert(field.name);
        }
    }

    // The form's size is its client area; Width and Height only tell the
    // frame around it as designed.
    void ApplyFormProperties(const std::vector<Property>& properties)
    {
        std::optional<int> left, top, width, height, clientWidth, clientHeight;
        std::vector<Property> rest;
        for (const Property& property : properties) {
            const std::pair<const char*, std::optional<int>*> geometry[] = {
                {"Left", &left},   {"Top", &top},
                {"Width", &width}, {"Height", &height},
                {"ClientWidth", &clientWidth}, {"ClientHeight", &clientHeight}};
            bool taken = false;
            for (const auto& [name, slot] : geometry) {
                if (property.name == name) {
                    *slot = Int(property);
                    taken = true;
                }
            }
            if (!taken)
                rest.push_back(property);
        }
        if (width && height && clientWidth && clientHeight)
            form_.SetDesignFrame({*width - *clientWidth, *height - *clientHeight});
        for (const Property& property : rest)
            ApplyAtItsLine(form_, property);
        if (clientWidth)
            form_.ClientWidth = *clientWidth;
        if (clientHeight)
            form_.ClientHeight = *clientHeight;
        if (left)
            form_.Left = *left;
        if (top)
            form_.Top = *top;
    }

    // A value the component refuses is a fault of the description, at the
    // property's line, for the form's own properties as for any other.
    void ApplyAtItsLine(TComponent& component, const Property& property)
    {
        try {
            Apply(component, property);
        } catch (const EReadError&) {
            throw;
        } catch (const std::exception& error) {
            Fail(property.line, error.what());
        }
    }

    void Apply(TComponent& component, const Property& property)
    {
        const std::string& name = property.name;
        if (auto* form = dynamic_cast<TForm*>(&component)) {
            if (ApplyForm(*form, property))
                return;
        }
        if (auto* control = dynamic_cast<TControl*>(&component)) {
            if (name == "Left")
                control->Left = Int(property);
            else if (name == "Top")
                control->Top = Int(property);
            else if (name == "Width")
                control->Width = Int(property);
            else if (name == "Height")
                control->Height = Int(property);
            else if (name == "Caption")
                control->Caption = Text(property);
            else if (name == "TabOrder")
                control->TabOrder = Int(property);
            else if (name == "Visible")
                control->Visible = Bool(property);
            else if (name == "Align")
                control->Align = AlignOf(property);
            else if (name == "Anchors")
                control->Anchors = AnchorsOf(property);
            else if (!ApplyOwn(component, property))
                Fail(property.line, "no property " + name + " here");
            return;
        }
        if (!ApplyOwn(component, property))
            Fail(property.line, "no property " + name + " here");
    }

    bool ApplyForm(TForm& form, const Property& property)
    {
        const std::string& name = property.name;
        if (name == "Constraints.MinWidth")
            form.Constraints.MinWidth = Int(property);
        else if (name == "Constraints.MinHeight")
            form.Constraints.MinHeight = Int(property);
        else if (name == "Font.Name")
            form.Font.Name = Text(property);
        else if (name == "Font.Height")
            form.Font.Height = Int(property);
        // The window and its text take the system's colours and the
        // default character set; other values are not supported.
        else if (name == "Color")
            Only(property, "clBtnFace");
        else if (name == "Font.Color")
            Only(property, "clWindowText");
        else if (name == "Font.Charset")
            Only(property, "DEFAULT_CHARSET");
        else if (name == "Font.Style") {
            if (property.value.kind != Value::Set || !property.value.names.empty())
                Fail(property.line, "only the plain style [] is supported");
        } else
            return false;
        return true;
    }

    // Properties of one class.
    bool ApplyOwn(TComponent& component, const Property& property)
    {
        const std::string& name = property.name;
        if (auto* button = dynamic_cast<TButton*>(&component)) {
            if (name == "OnClick")
                return button->OnClick = Method(property), true;
        } else if (auto* box = dynamic_cast<TCheckBox*>(&component)) {
            if (name == "OnClick")
                return box->OnClick = Method(property), true;
            if (name == "Checked")
                return box->Checked = Bool(property), true;
        } else if (auto* list = dynamic_cast<TListBox*>(&component)) {
            if (name == "ItemHeight") {
                const int height = Int(property);
                if (height <= 0)
                    Fail(property.line, "ItemHeight must be positive");
                return list->ItemHeight = height, true;
            }
        } else if (auto* pages = dynamic_cast<TPageControl*>(&component)) {
            if (name == "ActivePage") {
                references_.push_back({pages, Identifier(property), property.line});
                return true;
            }
        } else if (auto* timer = dynamic_cast<TTimer*>(&component)) {
            if (name == "Interval") {
                const int interval = Int(property);
                if (interval < 0)
                    Fail(property.line, "Interval cannot be negative");
                return timer->Interval = static_cast<unsigned>(interval), true;
            }
            if (name == "Enabled")
                return timer->Enabled = Bool(property), true;
            if (name == "OnTimer")
                return timer->OnTimer = Method(property), true;
        }
        return false;
    }

    // Names of components are known once the whole form is read.
    void ResolveReferences()
    {
        for (const Reference& reference : references_) {
            auto* page = dynamic_cast<TTabSheet*>(form_.FindComponent(reference.name));
            if (!page || page->PageControl() != reference.pages)
                Fail(reference.line, reference.name + " is not a page of " + reference.pages->Name);
            reference.pages->ActivePage = page;
        }
    }

    int Int(const Property& property) const
    {
        if (property.value.kind != Value::Number)
            Fail(property.line, property.name + " must be a number");
        return static_cast<int>(property.value.number);
    }

    std::string Text(const Property& property) const
    {
        if (property.value.kind != Value::Text)
            Fail(property.line, property.name + " must be a quoted text");
        return property.value.text;
    }

    std::string Identifier(const Property& property) const
    {
        if (property.value.kind != Value::Name)
            Fail(property.line, property.name + " must be a name");
        return property.value.text;
    }

    bool Bool(const Property& property) const
    {
        const std::string word = Identifier(property);
        if (word == "True")
            return true;
        if (word == "False")
            return false;
        Fail(property.line, property.name + " must be True or False");
    }

    void Only(const Property& property, const char* supported) const
    {
        if (Identifier(property) != supported)
            Fail(property.line, std::string("only ") + supported + " is supported for " + property.name);
    }

    TAlign AlignOf(const Property& property) const
    {
        const std::string word = Identifier(property);
        if (word == "alNone")
            return alNone;
        if (word == "alLeft")
            return alLeft;
        if (word == "alClient")
            return alClient;
        Fail(property.line, "unsupported alignment " + word);
    }

    TAnchors AnchorsOf(const Property& property) const
    {
        if (property.value.kind != Value::Set)
            Fail(property.line, "Anchors must be a set such as [akLeft, akTop]");
        const std::pair<const char*, TAnchorKind> kinds[] = {
            {"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
        TAnchors anchors = 0;
        for (const std::string& word : property.value.names) {
            bool known = false;
            for (const auto& [kindName, kind] : kinds) {
                if (word == kindName) {
                    anchors |= kind;
                    known = true;
                }
            }
            if (!known)
                Fail(property.line, "unknown anchor " + word);
        }
        return anchors;
    }

    TNotifyEvent Method(const Property& property) const
    {
        const std::string name = Identifier(property);
        for (const auto& method : published_.methods_) {
            if (method.name == name)
                return method.method;
        }
        Fail(property.line, "no published method " + name + " for " + property.name);
    }

    struct Reference {
        TPageControl* pages;
        std::string name;
        int line;
    };

    TForm& form_;
    Scanner scanner_;
    const TPublished& published_;
    std::set<std::string> bound_;
    std::vector<Reference> references_;
};

void ReadForm(TForm& form, const char* className, std::string_view text,
              const TPublished& published)
{
    const int before = form.ComponentCount();
    try {
        TFormReader(form, text, published).Read(className);
    } catch (...) {
        // Nothing half-built stays: what this read made goes, the newest
        // first, and no field points at it.
        while (form.ComponentCount() > before)
            delete form.Components(form.ComponentCount() - 1);
        for (const auto& field : published.fields_)
            field.unbind();
        throw;
    }
}
