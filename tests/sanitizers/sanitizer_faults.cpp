// SPDX-License-Identifier: MIT
// Commits the faults it is given, on purpose, for the test of how test.sh
// tells the sanitizers' reports from their bookkeeping (reports-test.sh):
//
//   sanitizer_faults suppressed   leaks a block that the test's suppression names
//   sanitizer_faults leak         leaks a block that nothing suppresses
//   sanitizer_faults overflow     overflows a signed int (UBSan ends the process)
//   sanitizer_faults none         nothing
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

char* volatile sink;

// Out of line, so that the block's only pointer dies with the call's frame.
[[gnu::noinline]] void leakBlock(std::size_t size)
{
    sink = new char[size];
    std::memset(sink, 1, size);
    sink = nullptr;
}

} // namespace

// The suppression names this function.
extern "C" [[gnu::noinline]] void lanwake_suppressed_leak()
{
    leakBlock(1032);
}

extern "C" [[gnu::noinline]] void lanwake_real_leak()
{
    leakBlock(64);
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* fault = argv[i];
        if (std::strcmp(fault, "suppressed") == 0) {
            lanwake_suppressed_leak();
        } else if (std::strcmp(fault, "leak") == 0) {
            lanwake_real_leak();
        } else if (std::strcmp(fault, "overflow") == 0) {
            volatile int big = INT_MAX;
            int sum = big + argc;
            std::printf("%d\n", sum);
        } else if (std::strcmp(fault, "none") != 0) {
            std::fprintf(stderr, "usage: sanitizer_faults [suppressed|leak|overflow|none]...\n");
            return 2;
        }
    }
    return 0;
}
