#include "platform/console.h"

#include <string>
#include <vector>

#include "support/engine_test.h"

namespace {

// Every line read_line yields for `input`, in order, until it reports the end.
std::vector<std::string> read_all(const std::string& input) {
    console_use_strings(input, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (read_line(line)) lines.push_back(line);
    // The end stays reported.
    EXPECT_FALSE(read_line(line));
    EXPECT_TRUE(line.empty());
    return lines;
}

using ConsoleTest = EngineTest;

TEST_F(ConsoleTest, SplitsLinesAtLineFeedsAndDropsTheCarriageReturnBeforeOne) {
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"quit\n", {"quit"}},
        {"e2e4\nquit\n", {"e2e4", "quit"}},
        {"e2e4\r\nquit\r\n", {"e2e4", "quit"}},
        {"\n\n", {"", ""}},
        {"\r\n", {""}},
        // The last line needs no line feed.
        {"new\nquit", {"new", "quit"}},
        {"new\r", {"new"}},
        // A carriage return elsewhere belongs to the line.
        {"a\rb\n", {"a\rb"}},
        {"a\r\rb\r\n", {"a\r\rb"}},
        {"ab\r\r\n", {"ab\r"}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_all(c.input), c.lines) << testing::PrintToString(c.input);
}

TEST_F(ConsoleTest, KeepsTheFirst255CharactersAndDiscardsTheRestOfTheLine) {
    std::string long_line;
    for (int i = 0; i < 300; ++i) long_line.push_back(static_cast<char>('a' + i % 26));
    const std::vector<std::string> lines = read_all(long_line + "\nquit\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], long_line.substr(0, 255));
    EXPECT_EQ(lines[1], "quit");

    // 255 characters exactly, then CR LF: nothing is cut, the CR is dropped.
    EXPECT_EQ(read_all(long_line.substr(0, 255) + "\r\nx"),
              (std::vector<std::string>{long_line.substr(0, 255), "x"}));
    // A long line without a line feed at the end of input.
    EXPECT_EQ(read_all(long_line), (std::vector<std::string>{long_line.substr(0, 255)}));
}

TEST_F(ConsoleTest, WritesWholeLinesToTheOutputSeam) {
    std::string output;
    console_use_strings("", &output);
    write_line("move e7e5");
    write_line("");
    write_line("1-0 {White mates}");
    EXPECT_EQ(output, "move e7e5\n\n1-0 {White mates}\n");
}

}  // namespace
