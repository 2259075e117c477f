// Files of the host build: the fuzz targets hand their input to the
// parsers as a file of a given name, served from memory by the Win32 file
// calls of windows_calls.cpp.
#ifndef FUZZ_HOST_FUZZ_FILES_H
#define FUZZ_HOST_FUZZ_FILES_H

#include <stddef.h>
#include <stdint.h>

// From now on, opening `name` reads these bytes (kept by the caller); any
// other name is a missing file.
void SetFuzzFile(const char *name, const uint8_t *data, size_t size);

#endif
