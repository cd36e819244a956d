// Uses the C++ library, so that it imports it when that is a DLL.
#include <iostream>
#include <string>

int main(int argc, char**)
{
    std::cout << std::string(argc, '*') << '\n';
}
