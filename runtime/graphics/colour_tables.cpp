// Console colours (5-5-5 plus a semi-transparency bit) through the gamma
// curve into the 16-bit texture formats.
#include "graphics.h"
#include "tesskern.h"

float TranslationGamma = -1.0f;
uint8_t GammaTable[256];
uint16_t TranslationA[65536];
uint16_t TranslationB[65536];
uint16_t TranslationC[65536];

extern "C" void TESSEL_API CreateTranslationTables(float gamma)
{
    // Rebuilding covers all 65536 colours, so it is skipped while the gamma stays the same.
    if (gamma == TranslationGamma) {
        return;
    }
    TranslationGamma = gamma;
    for (int i = 0; i < 256; i++) {
        GammaTable[i] = (uint8_t)Gamma(i, gamma);
    }
    for (int c = 1; c < 65536; c++) {
        int r = GammaTable[(c & 31) * 8];
        int g = GammaTable[((c >> 5) & 31) * 8];
        int b = GammaTable[((c >> 10) & 31) * 8];
        uint16_t colour444 = (uint16_t)((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
        // With a gamma that changes nothing, 0x801F (full red, bit 15 set) becomes 0x7F00 in A,
        // 0xFC00 in B and 0 in C. Without bit 15, A and C both hold 0xFF00.
        TranslationA[c] = (uint16_t)((c & 0x8000 ? 0x7000 : 0xF000) | colour444);
        TranslationB[c] = (uint16_t)(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        TranslationC[c] = c < 0x8000 ? (uint16_t)(0xF000 | colour444) : 0;
    }
    // Colour 0 is the fully transparent one in all three formats, which is why the loop starts at
    // 1.
    TranslationA[0] = TranslationB[0] = TranslationC[0] = 0;
}
