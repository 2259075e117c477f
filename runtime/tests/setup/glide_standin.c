/* Stands in for the 3Dfx Glide library: one board. */
#include <stdint.h>

int __stdcall grSstQueryBoards(uint32_t *configuration)
{
    configuration[0] = 1;
    return 1;
}
