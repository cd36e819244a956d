/*
 * Hands a parsed property value to a class as the kind it asks for, and refuses other kinds with
 * an error at the property's line. The kind is checked first because each field of the value
 * belongs to certain kinds. Bool, Method and Only go through Identifier, so they refuse quoted
 * texts as well.
 */
#include "vcl/FormProperty.h"

EReadError ReadErrorAt(int line, const std::string& what)
{
    return EReadError("form description, line " + std::to_string(line) + ": " + what);
}

int TFormProperty::Int() const
{
    if (value_.kind != TFormValue::Number)
        Fail(name_ + " must be a number");
    return static_cast<int>(value_.number);
}

std::string TFormProperty::Text() const
{
    if (value_.kind != TFormValue::Text)
        Fail(name_ + " must be a quoted text");
    return value_.text;
}

std::string TFormProperty::Identifier() const
{
    if (value_.kind != TFormValue::Name)
        Fail(name_ + " must be a name");
    return value_.text;
}

bool TFormProperty::Bool() const
{
    const std::string word = Identifier();
    if (word == "True")
        return true;
    if (word == "False")
        return false;
    // Case counts, so true is refused; Fail does not return, so no value follows.
    Fail(name_ + " must be True or False");
}

std::function<void()> TFormProperty::Method() const
{
    const std::string name = Identifier();
    if (const std::function<void()>* method = context_->FindMethod(name))
        return *method;
    Fail("no published method " + name + " for " + name_);
}

void TFormProperty::Only(const char* supported) const
{
    if (Identifier() != supported)
        Fail(std::string("only ") + supported + " is supported for " + name_);
}
