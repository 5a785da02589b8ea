#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The entry points every fuzz target defines; libFuzzer calls them, and so does the replaying main
// that the normal test suite runs over the seed corpus and the kept findings.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// A broken promise: the message names the property, then the process aborts, so that libFuzzer
// keeps the input as a finding and a replay fails its test.
[[noreturn]] void FuzzFail(const char *file, int line, const char *condition, const QString &detail);
#define FUZZ_CHECK(condition, detail)                                      \
    do {                                                                   \
        if (!(condition))                                                  \
            FuzzFail(__FILE__, __LINE__, #condition, detail);              \
    } while (false)

// The application object the code under test expects, with debug and warning output dropped:
// the parsers log every rejected input, which would drown the fuzzer's own output.
void FuzzInitQt(int *argc, char ***argv);
// A private folder for this process, removed when it exits.
QString FuzzWorkFolder();
QByteArray FuzzBytes(const uint8_t *data, size_t size);
bool FuzzWriteFile(const QString &path, const QByteArray &bytes);
