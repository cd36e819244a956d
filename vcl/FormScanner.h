// Splits a form description into its tokens, keeping the line of each.
#pragma once

#include <string>
#include <string_view>

#include "vcl/FormProperty.h"

class TFormScanner {
public:
    explicit TFormScanner(std::string_view text) : text_(text) {}

    int Line() const { return line_; }

    [[noreturn]] void Fail(const std::string& what) const { throw ReadErrorAt(line_, what); }

    // Skips blanks and line ends; false at the end of the text.
    bool More();
    char Peek();
    bool Accept(char c);
    void Expect(char c, const std::string& what);
    bool AtIdentifier();
    std::string Identifier(const char* what);
    // Looks at the next identifier without taking it.
    std::string PeekIdentifier();
    TFormValue ReadValue();

private:
    long long ReadNumber();
    // 'quoted' pieces ('' is a quote) and #code characters, joined when
    // adjacent or by '+'.
    std::string ReadText();

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};
