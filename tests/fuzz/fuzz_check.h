// What the fuzz targets share: the libFuzzer entry points, and the check
// that turns a broken property into a crash that the fuzzer keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional set-up before the first input; a target may leave it out.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// Stops the run with the property that failed: the fuzzer saves the input as
// a crash, the replay driver names the file.
#define FUZZ_CHECK(condition, what)                                                           \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, (what)); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
