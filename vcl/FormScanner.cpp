/*
 * Reads tokens on demand from one cursor, pos_, while line_ counts the line ends passed so that
 * Fail can name the line reached. The token readers start through Peek, which skips blanks first,
 * so callers need not do so between tokens. ReadValue picks the kind of value from its first
 * character and leaves numbers and text to their own readers.
 */
#include "vcl/FormScanner.h"

#include <cctype>
#include <climits>

bool TFormScanner::More()
{
    // isspace and the other character tests here are undefined for negative values, hence the
    // casts for bytes above 127.
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
        if (text_[pos_] == '\n')
            ++line_;
        ++pos_;
    }
    return pos_ < text_.size();
}

char TFormScanner::Peek()
{
    return More() ? text_[pos_] : '\0';
}

bool TFormScanner::Accept(char c)
{
    if (Peek() != c)
        return false;
    ++pos_;
    return true;
}

void TFormScanner::Expect(char c, const std::string& what)
{
    if (!Accept(c))
        Fail(std::string("expected ") + what);
}

bool TFormScanner::AtIdentifier()
{
    const char c = Peek();
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

std::string TFormScanner::Identifier(const char* what)
{
    if (!AtIdentifier())
        Fail(std::string("expected ") + what);
    const size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        ++pos_;
    return std::string(text_.substr(start, pos_ - start));
}

// Gives back only the word: the blanks before it stay skipped. The result is empty when no
// identifier comes next.
std::string TFormScanner::PeekIdentifier()
{
    More();
    const size_t pos = pos_;
    const int line = line_;
    std::string word = AtIdentifier() ? Identifier("a name") : std::string();
    pos_ = pos;
    line_ = line;
    return word;
}

TFormValue TFormScanner::ReadValue()
{
    TFormValue value;
    const char c = Peek();
    if (c == '\'' || c == '#') {
        value.kind = TFormValue::Text;
        value.text = ReadText();
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
        value.kind = TFormValue::Number;
        value.number = ReadNumber();
    } else if (c == '[') {
        ++pos_;
        value.kind = TFormValue::Set;
        // [] gives an empty set. After a comma another name is required, so [akTop,] fails.
        if (!Accept(']')) {
            do
                value.names.push_back(Identifier("a name in the set"));
            while (Accept(','));
            Expect(']', "']' to close the set");
        }
    } else if (AtIdentifier()) {
        value.kind = TFormValue::Name;
        value.text = Identifier("a value");
    } else {
        Fail("expected a value");
    }
    return value;
}

long long TFormScanner::ReadNumber()
{
    const bool negative = Accept('-');
    if (!std::isdigit(static_cast<unsigned char>(Peek())))
        Fail("expected digits");
    long long number = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
        number = number * 10 + (text_[pos_] - '0');
        // Tested after each digit, so number cannot overflow long long: 2147483648 fails at its
        // last digit. The sign is applied afterwards, which makes the range symmetrical.
        if (number > INT_MAX)
            Fail("number out of range");
        ++pos_;
    }
    return negative ? -number : number;
}

// Joins pieces until something else follows: 'It''s'#33 gives It's! as one text. Accept skips line
// ends, so pieces on successive lines join too.
std::string TFormScanner::ReadText()
{
    std::string text;
    for (;;) {
        if (Accept('\'')) {
            for (;;) {
                // Reads text_ directly, since Peek would drop the blanks inside the quotes.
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
            // ReadNumber takes a minus sign, so the lower bound is needed as well.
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
