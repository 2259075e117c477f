// The expression evaluator, through EvalExpression and through scripts.
#include "script_fixture.h"

TEST(Expressions, ValuesWithoutATask)
{
    struct Case {
        const char *text;
        int32_t value;
    };
    // Precedence differs from C. & and ^ bind tighter than comparisons: 6 & 3 == 2 is (6 & 3) ==
    // 2, giving 1. Shifts bind tighter than +: 5 MOD 3 + 1 SHL 2 is 2 + 4. A leading zero stays
    // decimal, shift counts wrap at 32, and trailing junk ends the expression without an error. On
    // strings = ignores case and == does not.
    const Case cases[] = {
        {"1 + 2 * 3", 7}, {"2 * 1 << 3", 16}, {"6 & 3 == 2", 1}, {"7 / 2", 3}, {"-7 / 2", -3},
        {"-7 % 2", -1}, {"7.0 / 2 * 2", 7}, {"1 ? 2 : 0 ? 3 : 4", 2}, {"0 ? 2 : 0 ? 3 : 4", 4},
        {"SGN(0)", 1}, {"SGN(-0.5)", -1}, {"NOT (1)", 0}, {"\"abc\" = \"ABC\"", 1}, {"\"abc\" == \"ABC\"", 0},
        {"\"b\" > \"a\"", 1}, {"(\"a\" <> \"b\") AND (2 > 1)", 1}, {"010", 10}, {"0x10", 16},
        {"$10", 16}, {"0b10", 2}, {"'A'", 65}, {"1 << 33", 2}, {"-8 >> 1", -4}, {"- -1", 1},
        {"~0", -1}, {"3*(2+1)", 9}, {"2147483647 + 1", (int32_t)0x80000000}, {"0xFFFFFFFFF", 2147483647},
        {"5 MOD 3 + 1 SHL 2", 6}, {"1 || 0 && 0", 1}, {"1 < 2 ^ 3", 0}, {"LEN(\"four\")", 4},
        {"ABS(-2147483647 - 1)", (int32_t)0x80000000}, {"SQRT(16) == 4", 1}, {"3 = 3.0", 1},
        {"1.5 * 2", 3}, {".5 * 4", 2}, {"\"a\\\"b\" == \"a\\\"b\"", 1}, {"LEN(\"a\\tb\")", 3},
        {"_HTESSEL()", 0}, {"2 + 3 junk", 5},
    };
    for (const Case &c : cases) {
        // No row expects 12345, so a value that was never written is noticed.
        int32_t value = 12345;
        EXPECT_EQ(EvalExpression(c.text, &value), 1) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(Expressions, FailuresLeaveTheValueAlone)
{
    // Operands that decide nothing are still evaluated: "1 OR x" fails on x, and "0 ? 1/0 : 1" on
    // the division in the branch not taken. NOT needs a space before its parenthesis.
    for (const char *text : {"", "   ", "x + 1", "1 OR x", "0 ? 1/0 : 1", "1 % 0.0", "1.5 ^ 1", "1.5 << 1",
                             "NOT(1)", "TICKER ()", "(1 + 2", "\"a\" + 1", "\"a\" + \"b\"", "'AB'",
                             "@1", "@A1[0]", "PEEK(0)", "1 ? 2", "*3", "FOO(1)"}) {
        int32_t value = 77;
        EXPECT_EQ(EvalExpression(text, &value), 0) << text;
        EXPECT_EQ(value, 77) << text;
    }
}

TEST(Expressions, ScriptOperandsAndErrors)
{
    ScriptRun run(Lines({
        "SET N, 5",
        "SET F@, 2.5",
        "SET S$, \"1+N*2\"",
        "SET A, [S$]",           // indirect evaluation
        "SET B, S$[3] + @3",     // a byte of a string and a local
        "SET C, 15e3",           // 15 followed by the name E3, which ends it
        "SET D, F@ * 2",
        "SET E, ABS(-2.5) == 2.5",
        "SET G, \"x\" + 1",
        "SET H, (N > 4) ? 10 : 20",
        "SET I, EXIST(S$)",
        "SET J, 7 / (N - 5)",
    }), Lines({"N", "A", "B", "C", "D", "E", "F@", "G", "H", "I", "J", "S$ 20"}));
    ASSERT_NE(run.app.task, nullptr);
    // With N at 5 the text in S$, "1+N*2", evaluates to 11; its character at index 3, counted from
    // 0, is the asterisk checked next.
    EXPECT_EQ(run.app.Int("A"), 11);
    EXPECT_EQ(run.app.Int("B"), '*');
    EXPECT_EQ(run.app.Int("C"), 15);
    EXPECT_EQ(run.app.Int("D"), 5);
    EXPECT_EQ(run.app.Int("E"), 1);
    EXPECT_EQ(run.app.Int("H"), 10);
    EXPECT_EQ(run.app.Int("I"), 0);
    const std::vector<std::string> expected = {
        "EvalExpression: String type expected in file PAR\\MAIN.PAR,line 9",
        "EvalExpression: Division by zero in file PAR\\MAIN.PAR,line 12",
    };
    EXPECT_EQ(run.app.reports.boxes, expected);
}
