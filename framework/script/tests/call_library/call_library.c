/* A library for the DL statement's tests: functions of 0, 1, 5 and 20
   arguments in both calling conventions, each answering an order-sensitive
   sum of its arguments, and a few that misbehave on purpose. */
#include <windows.h>
#include <stdint.h>

#define MIX(r, a) ((r) * 31u + (uint32_t)(a))

uint32_t __stdcall Sum0(void) { return 7; }
uint32_t __stdcall Sum1(uint32_t a) { return MIX(7, a); }
uint32_t __stdcall Sum5(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    return MIX(MIX(MIX(MIX(MIX(7, a), b), c), d), e);
}
uint32_t __stdcall Sum20(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                               uint32_t a6, uint32_t a7, uint32_t a8, uint32_t a9, uint32_t a10,
                                               uint32_t a11, uint32_t a12, uint32_t a13, uint32_t a14,
                                               uint32_t a15, uint32_t a16, uint32_t a17, uint32_t a18,
                                               uint32_t a19, uint32_t a20)
{
    uint32_t all[20] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20};
    uint32_t r = 7;
    for (int i = 0; i < 20; i++) {
        r = MIX(r, all[i]);
    }
    return r;
}

uint32_t __cdecl CSum0(void) { return Sum0(); }
uint32_t __cdecl CSum1(uint32_t a) { return Sum1(a); }
uint32_t __cdecl CSum5(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    return Sum5(a, b, c, d, e);
}
uint32_t __cdecl CSum20(uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5,
                                              uint32_t a6, uint32_t a7, uint32_t a8, uint32_t a9, uint32_t a10,
                                              uint32_t a11, uint32_t a12, uint32_t a13, uint32_t a14,
                                              uint32_t a15, uint32_t a16, uint32_t a17, uint32_t a18,
                                              uint32_t a19, uint32_t a20)
{
    return Sum20(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20);
}

/* Answers the first character it was given, then writes "written" over the
   text. */
uint32_t __stdcall WriteText(char *text)
{
    uint32_t first = (uint8_t)text[0];
    lstrcpyA(text, "written");
    return first;
}

/* Leaves its double result on the x87 stack. */
double __cdecl Half(int32_t value) { return value / 2.0; }

/* Switches the x87 unit to single precision, rounding towards zero. */
uint32_t __stdcall SpoilControlWord(void)
{
    uint16_t word = 0x0C7F;
    __asm__ volatile("fldcw %0" : : "m"(word));
    return 1;
}

/* Raises an error-class software exception of its own, the kind a foreign
   function's failure ends in; no memory is touched. */
uint32_t __stdcall RaiseFault(uint32_t value)
{
    RaiseException(0xC0DE0001, 0, 0, NULL);
    return value;
}
