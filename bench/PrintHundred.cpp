// The floor for `morvane-solve 100` as a whole process: a C++ program that prints its lines.

#include <cstdio>

int main() {
    std::fputs(
        "100 =    100 =\n"
        " + 81     + 3^4\n"
        " + 27     + 3^3\n"
        " - 9      - 3^2\n"
        " + 1      + 3^0\n"
        "Result: 00000000000000000000000000000000000++-0+\n",
        stdout);
    return 0;
}
