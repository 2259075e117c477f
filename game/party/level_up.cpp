// Level-up: gathered experience turned into a level, attribute gains and
// at most one learned spell.
#include "party/status.h"
#include "party/combat.h"
#include "field/field_services.h"
#include "base/pools.h"
#include "base/random.h"

// Raises a member by one level once the gathered experience reaches the cost of the next. LevelUp
// rolls the gains from the growth values, writes them to the maximums and base attributes, has the
// member's record recomputed, and only then lets LearnSpell roll against the attributes in that
// record. One call gives at most one level, and experience beyond the cost is dropped.
enum { TOP_LEVEL = 9999, ATTRIBUTE_MAX = 999, LUCK_MAX = 200, SPELL_SCHOOLS = 3, SPELL_TIERS = 5 };

// Chances of attributes 0, 3, 4 (c0 + luck growth / d0) and of 1, 2, 5
// (c1 + luck growth / d1), by class.
static const struct {
    uint8_t c0, d0, c1, d1;
} GrowthChances[8] = {
    {65, 2, 40, 4}, {35, 4, 60, 2}, {50, 3, 50, 3}, {35, 4, 60, 2},
    {50, 3, 50, 3}, {50, 3, 50, 3}, {65, 2, 40, 4}, {35, 4, 60, 2},
};
static const bool UsesFirstChance[6] = {true, false, false, true, true, false};
// The cap a specialty 0-5 raises by a fifth.
static const uint8_t SpecialtyCap[6] = {0, 1, 4, 3, 2, 5};
// Learnable entries of a school's row by tier (levels 20, 50, 80, 110 reached).
static const uint8_t LearnableSpells[SPELL_SCHOOLS][SPELL_TIERS] = {
    {5, 10, 15, 20, 26}, {5, 11, 16, 19, 22}, {3, 7, 9, 12, 16},
};

static int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

static bool LearningClass(int cls) { return cls == 1 || cls == 3 || cls == 5 || cls == 7; }

// Counts the thresholds reached, 0 to 4: level 49 gives 1, level 50 gives 2. Class 5 is held at
// level 80 from 110 on, so it stays at tier 3 and never reaches the last column.
static int SpellTier(int cls, int level)
{
    if (cls == 5 && level >= 110) {
        level = 80;
    }
    static const int steps[4] = {20, 50, 80, 110};
    int tier = 0;
    while (tier < 4 && level >= steps[tier]) {
        tier++;
    }
    return tier;
}

// Tries the school's learnable entries in order; the first one the roll
// reaches is learned.
static void LearnSpell(ObjectRecord *o, PartyMemberBlock *block)
{
    CombatRecord &r = block->combat;
    int school = block->spellSchool;
    if (!LearningClass(r.classByte & 7) || school >= SPELL_SCHOOLS) {
        return;   // no row for a larger school number: nothing is learned
    }
    int n = LearnableSpells[school][SpellTier(r.classByte & 7, r.level)];
    // Each school owns two 32-bit words, so school 2 starts at word 4. The table's counts stop at
    // 26, within the first word.
    uint32_t *mask = &r.spellMasks[2 * school];
    for (int e = 0; e < n; e++) {
        const ItemSpellRecord *spell = ItemSpellRecordAt(school, e);
        uint32_t bit = 1u << (e & 31);
        uint32_t &word = mask[e >> 5];
        if (!spell || spell->learningThreshold == 0 || (word & bit)) {
            continue;
        }
        // With attribute 80 and bonus 5 the random part is 0 to 80, divided down to 0 to 10, so
        // the roll is 5 to 15. A threshold of 12 then needs a random part of at least 56.
        int32_t roll = r.spellBonus + (GameRandom() % (Clamp(r.attributes[1], 0, 32767) + 1)) / 8;
        if (roll < spell->learningThreshold) {
            continue;
        }
        word |= bit;
        // The member shows the school's icon and the entry's frame only while the object is
        // spawned, then gets its own back.
        SpriteDescriptor *sprite = o->sprite;
        uint8_t frame = o->spriteFrame;
        o->sprite = EffectVisualSprites[VISUAL_SCHOOL_ICONS + school];
        o->spriteFrame = (uint8_t)e;
        SpawnPool1Object(o, 188, 0, -1);
        o->sprite = sprite;
        o->spriteFrame = frame;
        return;
    }
}

void LevelUp(ObjectRecord *o, PartyMemberBlock *block)
{
    CombatRecord &r = block->combat;
    int32_t a = r.experienceLevel;
    if (a == TOP_LEVEL) {
        r.experience = 0;
        return;
    }
    // The cost follows experienceLevel, not level: at 10 it is 2 + 20 + 48 = 70.
    uint32_t need = (uint32_t)(a / 4 + 2 * a + 48);
    need = need > TOP_LEVEL ? TOP_LEVEL : need;
    if (r.experience < need) {
        return;
    }
    r.level++;
    r.experience = 0;
    // Never left behind the level: from 10, with the level now 14, it becomes 14 instead of 11.
    r.experienceLevel = (uint16_t)(a + 1 > r.level ? a + 1 : r.level);
    const int16_t *growth = block->growth;
    int32_t luckGrowth = growth[6] < 0 ? 0 : growth[6];
    int32_t g[7];
    for (int i = 0; i < 7; i++) {
        int32_t first = GameRandom() % (Clamp(growth[i], 0, 32767) / 8 + 1);
        // At least 1, which the remainders by g[4] and g[5] below depend on. Growth 40 with luck
        // growth 16 gives 0 to 5, plus 0 to 2, plus 1.
        g[i] = first + GameRandom() % (luckGrowth / 8 + 1) + 1;
    }
    r.maxHp = (int16_t)Clamp(r.maxHp + GameRandom() % g[4] + 2, -32768, TOP_LEVEL);
    r.maxMp = (int16_t)Clamp(r.maxMp + GameRandom() % g[5] + 1, -32768, TOP_LEVEL);
    const auto &row = GrowthChances[r.classByte & 7];
    // For class 0 and luck growth 20 these are 10 + 65 = 75 and 5 + 40 = 45.
    int32_t chanceX = luckGrowth / row.d0 + row.c0, chanceY = luckGrowth / row.d1 + row.c1;
    int32_t caps[6];
    for (int i = 0; i < 6; i++) {
        int32_t s = growth[i];
        // The square term flattens the cap and then lowers it: growth 40 gives 405, 80 gives 510,
        // 100 gives 487.
        caps[i] = 10 * s + 100 + s / 8 - s * s / 16;
    }
    // Specialties 6 and 7 raise each cap by a twentieth, 510 to 535; 0 to 5 raise a single one,
    // 510 to 612. Larger numbers change nothing.
    if (r.specialty == 6 || r.specialty == 7) {
        for (int32_t &cap : caps) {
            cap += cap / 20;
        }
    } else if (r.specialty < 6) {
        int32_t &cap = caps[SpecialtyCap[r.specialty]];
        cap += cap / 5;
    }
    int16_t *attributes = block->baseAttributes;
    for (int i = 0; i < 6; i++) {
        int32_t chance = UsesFirstChance[i] ? chanceX : chanceY;
        // The cap is checked before the gain, so the last gain may carry the attribute past it. A
        // capped attribute makes no roll.
        if (attributes[i] < caps[i] && GameRandom() % 100 <= chance) {
            attributes[i] = (int16_t)(attributes[i] + g[i]);
        }
    }
    for (int i = 0; i < 6; i++) {
        attributes[i] = (int16_t)Clamp(attributes[i], -32768, ATTRIBUTE_MAX);
    }
    // With luck growth 40 the roll gets +10, so 61 to 99 raises luck, 0 to 20 lowers it, and the
    // rest leaves it alone.
    int32_t luckRoll = GameRandom() % 100 + luckGrowth / 4;
    int32_t luck = attributes[6] + (luckRoll >= 71 ? g[6] : luckRoll <= 30 ? -g[6] : 0);
    attributes[6] = (int16_t)Clamp(luck, 0, LUCK_MAX);
    RecomputeMemberRecord(o, r.statusKind, 0);
    LearnSpell(o, block);
    SpawnVisual(o, VISUAL_LEVEL_UP);
    SpawnWithWords(o, 89, -1, 101);
}

// The console ran the level-up on the scripts' stack; here it runs on the
// caller's.
void CheckLevelUp(ObjectRecord *member, PartyMemberBlock *block) { LevelUp(member, block); }
