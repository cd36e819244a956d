// The fuzzers' own source: libFuzzer brings main, and each fuzzer's target
// and the code under test come from its object library.
