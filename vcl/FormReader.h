// Builds a form from its form description, the class library's text form
// format:
//
//   object Form1: TForm1
//     Caption = 'Title'
//     object Button1: TButton
//       Anchors = [akTop, akRight]
//       OnClick = Button1Click
//     end
//   end
//
// Components are made by class name, owned by the form and placed in the
// enclosing control; the form's published fields are bound to them by name
// and its published methods to their events.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/FormProperty.h"

class TForm;

// The fields and methods of a form that its description refers to by name.
class TPublished {
public:
    template <class T>
    TPublished& Field(const char* name, T*& field)
    {
        fields_.push_back({name,
                           [&field](TComponent& component) {
                               field = dynamic_cast<T*>(&component);
                               return field != nullptr;
                           },
                           [&field] { field = nullptr; }});
        return *this;
    }

    TPublished& Method(const char* name, TNotifyEvent method)
    {
        methods_.push_back({name, std::move(method)});
        return *this;
    }

private:
    friend class TFormReader;
    friend void ReadForm(TForm&, const char*, std::string_view, const TPublished&);
    struct FieldEntry {
        std::string name;
        std::function<bool(TComponent&)> bind;  // false: the type does not match
        std::function<void()> unbind;
    };
    struct MethodEntry {
        std::string name;
        TNotifyEvent method;
    };
    std::vector<FieldEntry> fields_;
    std::vector<MethodEntry> methods_;
};

// Reads `text` into `form`, whose class the description must name as
// `className`. Throws EReadError, naming the line, on anything it cannot
// read or bind; every published field must be bound. After an error the
// form holds none of the components the read made and no field is bound.
void ReadForm(TForm& form, const char* className, std::string_view text, const TPublished& published);
