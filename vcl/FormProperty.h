// One property of a form description as a class takes it: its name, its
// value and the line it stands on, which every refusal names.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A form description that cannot be read, with the line where it went wrong.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error for `what` at `line` of a form description.
EReadError ReadErrorAt(int line, const std::string& what);

// One value of a property: a number, a text, a name, or a set of names.
struct TFormValue {
    enum Kind { Number, Text, Name, Set } kind = Number;
    long long number = 0;
    std::string text;                // Text, Name
    std::vector<std::string> names;  // Set
};

// What the reader of the whole form offers each property.
class TFormContext {
public:
    // The form's published method of that name, or null.
    virtual const std::function<void()>* FindMethod(const std::string& name) const = 0;
    // Runs `step` once the whole form is read, when every component's name
    // is known.
    virtual void AfterRead(std::function<void()> step) = 0;

protected:
    ~TFormContext() = default;
};

class TFormProperty {
public:
    TFormProperty(std::string name, TFormValue value, int line, TFormContext& context)
        : name_(std::move(name)), value_(std::move(value)), line_(line), context_(&context)
    {
    }

    const std::string& Name() const { return name_; }  // dotted for nested ones: "Font.Name"
    const TFormValue& Value() const { return value_; }
    int Line() const { return line_; }

    // The value as each kind a class takes; any other value is refused,
    // naming the property.
    int Int() const;
    std::string Text() const;
    std::string Identifier() const;
    bool Bool() const;
    // The published method the value names, as an event handler.
    std::function<void()> Method() const;
    // Refuses any value but `supported`.
    void Only(const char* supported) const;

    // For a value that names components: runs once the whole form is read.
    void AfterRead(std::function<void()> step) const { context_->AfterRead(std::move(step)); }

    [[noreturn]] void Fail(const std::string& what) const { throw ReadErrorAt(line_, what); }

private:
    std::string name_;
    TFormValue value_;
    int line_;
    TFormContext* context_;
};
