/*
 * Builds a form's components from its textual description in one pass. The form's own properties
 * come first; then each nested object is made, joined to its parent, bound to the published field
 * of its name, given its properties and filled with its own children by recursion. Steps that
 * refer to other components wait in afterRead_ until the closing 'end', and after them each
 * published field must have been bound. Failures travel as exceptions to ReadForm, which deletes
 * what was made and unbinds the fields.
 */
#include "vcl/FormReader.h"

#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "vcl/ComponentClasses.h"
#include "vcl/FormScanner.h"
#include "vcl/Forms.h"

class TFormReader : private TFormContext {
public:
    TFormReader(TForm& form, std::string_view text, const TPublished& published)
        : form_(form), scanner_(text), published_(published)
    {
    }

    void Read(const char* className)
    {
        ReadHeader();
        // Kept for the check at the end of Read: a field without a component has no line of its
        // own, so the form's line is named.
        const int rootLine = scanner_.Line();
        const std::string rootName = scanner_.Identifier("the form's name");
        scanner_.Expect(':', "':' after the form's name");
        // Taken before the word is read, so that the error names the line where the class stands.
        const int classLine = scanner_.Line();
        const std::string rootClass = scanner_.Identifier("the form's class");
        if (rootClass != className)
            throw ReadErrorAt(classLine, "describes a " + rootClass + ", not a " + className);
        form_.Name = rootName;
        // Must precede the children: their bounds are recorded with the form's client size, so
        // that size has to be the designed one by then.
        ApplyFormProperties(ReadProperties());
        ReadChildren(form_);
        if (scanner_.More())
            scanner_.Fail("text after the form's closing 'end'");
        // Names of components are known once the whole form is read.
        for (const auto& step : afterRead_)
            step();
        for (const auto& field : published_.fields_) {
            if (!bound_.count(field.name))
                throw ReadErrorAt(rootLine,
                                  "nothing named " + field.name + " for the form's published field");
        }
    }

private:
    // The pointer leads into published_, and TFormProperty::Method copies the function out of it.
    const std::function<void()>* FindMethod(const std::string& name) const override
    {
        for (const auto& method : published_.methods_) {
            if (method.name == name)
                return &method.method;
        }
        return nullptr;
    }

    void AfterRead(std::function<void()> step) override { afterRead_.push_back(std::move(step)); }

    void ReadHeader()
    {
        if (scanner_.Identifier("'object'") != "object")
            scanner_.Fail("expected 'object'");
    }

    std::vector<TFormProperty> ReadProperties()
    {
        std::vector<TFormProperty> properties;
        for (;;) {
            // Only looks ahead, because 'object' or 'end' must be left for ReadChildren to
            // consume.
            const std::string word = scanner_.PeekIdentifier();
            if (word.empty())
                scanner_.Fail("expected a property, 'object' or 'end'");
            if (word == "object" || word == "end")
                return properties;
            const int line = scanner_.Line();
            std::string name = scanner_.Identifier("a property");
            while (scanner_.Accept('.'))
                name += "." + scanner_.Identifier("a property after '.'");
            scanner_.Expect('=', "'=' after " + name);
            TFormValue value = scanner_.ReadValue();
            // TFormContext is a private base, so the conversion has to happen in this member;
            // emplace_back would try it inside the library, where it is not accessible.
            TFormContext& context = *this;
            properties.emplace_back(std::move(name), std::move(value), line, context);
        }
    }

    void ReadChildren(TComponent& parent)
    {
        for (;;) {
            // Consumes the 'end' that closes the parent, so each level of the recursion takes
            // exactly one.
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
        // The form owns the components at every depth, so a name must be unique in the whole form
        // and not just within its parent.
        if (form_.FindComponent(name))
            throw ReadErrorAt(line, "a second component named " + name);

        // Null when the parent cannot hold controls. That is an error only for a control; a timer
        // may stand there.
        auto* container = dynamic_cast<TWinControl*>(&parent);
        // Until the release below, a throw frees the component through this pointer; after it, the
        // cleanup in ReadForm does.
        std::unique_ptr<TComponent> made = CreateComponentOfClass(className, form_);
        if (!made)
            throw ReadErrorAt(line, "unknown class " + className);
        TComponent& component = *made;
        component.Name = name;
        if (auto* control = dynamic_cast<TControl*>(&component)) {
            if (!container)
                throw ReadErrorAt(line, name + " must be inside a form or a control that holds controls");
            // Joining comes before the properties, so that bounds are recorded with the parent's
            // client size. A refusal, such as a tab sheet outside a page control, gets its line
            // here.
            try {
                control->Parent = container;
            } catch (const std::exception& error) {
                throw ReadErrorAt(line, error.what());
            }
        }
        Bind(component, line);
        for (const TFormProperty& property : ReadProperties())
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
                throw ReadErrorAt(line, "the published field " + component.Name + " has another type");
            // Read compares this set with the published fields at the end to find those no
            // component was bound to.
            bound_.insert(field.name);
        }
    }

    // The form's size is its client area; Width and Height only tell the
    // frame around it as designed.
    void ApplyFormProperties(const std::vector<TFormProperty>& properties)
    {
        // Optional, to tell a property that is missing from one given as 0.
        std::optional<int> left, top, width, height, clientWidth, clientHeight;
        std::vector<TFormProperty> rest;
        for (const TFormProperty& property : properties) {
            const std::pair<const char*, std::optional<int>*> geometry[] = {{"Left", &left},
                                                                            {"Top", &top},
                                                                            {"Width", &width},
                                                                            {"Height", &height},
                                                                            {"ClientWidth", &clientWidth},
                                                                            {"ClientHeight", &clientHeight}};
            bool taken = false;
            for (const auto& [name, slot] : geometry) {
                if (property.Name() == name) {
                    *slot = property.Int();
                    taken = true;
                }
            }
            if (!taken)
                rest.push_back(property);
        }
        // All four are needed to tell the frame: a Width of 416 with a ClientWidth of 400, and a
        // Height of 339 with a ClientHeight of 300, give 16 by 39. Width without ClientWidth
        // leaves the size alone.
        if (width && height && clientWidth && clientHeight)
            form_.SetDesignFrame({*width - *clientWidth, *height - *clientHeight});
        for (const TFormProperty& property : rest)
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
    static void ApplyAtItsLine(TComponent& component, const TFormProperty& property)
    {
        try {
            if (!component.ReadProperty(property))
                property.Fail("no property " + property.Name() + " here");
        } catch (const EReadError&) {
            // Such an error already names its line; the handler below would put a second line
            // prefix in front of it.
            throw;
        } catch (const std::exception& error) {
            property.Fail(error.what());
        }
    }

    TForm& form_;
    TFormScanner scanner_;
    const TPublished& published_;
    std::set<std::string> bound_;
    std::vector<std::function<void()>> afterRead_;
};

void ReadForm(TForm& form, const char* className, std::string_view text, const TPublished& published)
{
    // Components the form had before stay. Deleting a container also deletes the controls inside
    // it, so the cleanup asks for the count again on each turn.
    const int before = form.ComponentCount();
    try {
        TFormReader(form, text, published).Read(className);
    } catch (...) {
        // Nothing half-built stays: what this read made goes, the newest
        // first, and no field points at it.
        while (form.ComponentCount() > before)
            delete form.Components(form.ComponentCount() - 1);
        // The reader and its bound_ are gone by now, so each field is unbound whether this read
        // reached it or not.
        for (const auto& field : published.fields_)
            field.unbind();
        throw;
    }
}
