// File attributes over a wildcard, optionally through sub-folders.
#include "kernel.h"
#include <stdlib.h>
#include <string.h>

// Changes the attributes of all files that match a wildcard, adding *.* to a path that ends in a
// slash, and with recurse calls itself for each matching folder before changing the folder itself.
extern "C" int TESSEL_API SetFileAttr(const char *path, uint32_t andMask, uint32_t orBits, int recurse)
{
    char pattern[MAX_PATH + 4];
    lstrcpynA(pattern, path, MAX_PATH);
    size_t length = strlen(pattern);
    if (length > 0 && (pattern[length - 1] == '\\' || pattern[length - 1] == '/')) {
        strcat(pattern, "*.*");
    }
    char drive[_MAX_DRIVE], folder[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
    _splitpath(pattern, drive, folder, name, extension);

    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    do {
        char entry[MAX_PATH * 2];
        bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Names with a leading dot include "." and "..", which would make the recursion go round
        // in circles. The continue still fetches the next entry.
        if (isFolder && (!recurse || found.cFileName[0] == '.')) {
            continue;
        }
        if (isFolder) {
            wsprintfA(entry, "%s%s%s\\%s%s", drive, folder, found.cFileName, name, extension);
            SetFileAttr(entry, andMask, orBits, recurse);
        }
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY)) {
            wsprintfA(entry, "%s%s%s", drive, folder, found.cFileName);
            // For example 0x21 with mask 0xFFFFFFFE and bits 0x02 becomes 0x22.
            SetFileAttributesA(entry, (found.dwFileAttributes & andMask) | orBits);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return 1;
}
