// morvane-solve as a script sees it: arguments, standard input, output and exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the tool through the shell with `arguments` (already quoted) and `input` on stdin.
Outcome RunTool(const std::string& arguments, const std::string& input = "") {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("morvane-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "in", std::ios::binary) << input; }
    const std::string command = std::string("'") + MORVANE_SOLVE + "' " + arguments + " <'" +
                                (dir / "in").string() + "' >'" + (dir / "out").string() + "' 2>'" +
                                (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    Outcome o{Slurp(dir / "out"), Slurp(dir / "err"), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
    std::filesystem::remove_all(dir);
    return o;
}

TEST(Cli, JsonRecords) {
    const struct {
        const char* argument;
        const char* record;
        int status;
    } cases[] = {
        {"100",
         R"({"entry": "100", "working": ["100 =", " + 81", " + 27", " - 9", " + 1"], )"
         R"("powers": ["100 =", " + 3^4", " + 3^3", " - 3^2", " + 3^0"], )"
         R"("result": "00000000000000000000000000000000000++-0+", "error": null})",
         0},
        {"12a",
         R"({"entry": "12a", "working": [], "powers": [], "result": null, )"
         R"("error": "'12a' is not a valid integer value."})",
         1},
        {"9223372036854775807",
         R"({"entry": "9223372036854775807", "working": ["9223372036854775807 ="], )"
         R"("powers": ["9223372036854775807 ="], "result": null, )"
         R"("error": "Invalid floating point operation."})",
         1},
        {"''", R"({"entry": "", "working": [], "powers": [], "result": null, "error": null})", 0},
    };
    for (const auto& c : cases) {
        const Outcome o = RunTool(std::string("--json ") + c.argument);
        EXPECT_EQ(o.out, std::string(c.record) + "\n") << c.argument;
        EXPECT_EQ(o.status, c.status) << c.argument;
        EXPECT_EQ(o.err, "");
    }
}

TEST(Cli, StandardInputGivesOneRecordPerLine) {
    const Outcome o = RunTool("--json", "100\n-7\n\n12a\n");
    std::istringstream lines(o.out);
    std::string line;
    std::vector<std::string> records;
    while (std::getline(lines, line)) records.push_back(line);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_NE(records[0].find(R"("entry": "100")"), std::string::npos);
    EXPECT_NE(records[1].find(R"("result": "0000000000000000000000000000000000000-+-")"),
              std::string::npos);
    EXPECT_EQ(records[2],
              R"({"entry": "", "working": [], "powers": [], "result": null, "error": null})");
    EXPECT_NE(records[3].find(R"("error": "'12a' is not a valid integer value.")"),
              std::string::npos);
    EXPECT_EQ(o.status, 1);
}

TEST(Cli, LineEndsAreRemovedAndNothingElse) {
    const Outcome o = RunTool("--json", " 5\r\n5 \n6\r");
    EXPECT_NE(o.out.find(R"({"entry": " 5", "working": [" 5 =")"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(R"("error": "'5 ' is not a valid integer value.")"), std::string::npos);
    EXPECT_NE(o.out.find(R"("error": "'6\r' is not a valid integer value.")"), std::string::npos);
}

TEST(Cli, SignsAndDoubleDashAreEntries) {
    EXPECT_NE(
        RunTool("--json -5 '-$10'").out.find(R"("entry": "-$10", "working": ["-$10 =", " - 27")"),
        std::string::npos);
    const Outcome o = RunTool("--json -- --json");
    EXPECT_NE(o.out.find(R"("entry": "--json")"), std::string::npos);
    EXPECT_EQ(o.status, 1);
}

TEST(Cli, OutputForPeople) {
    const Outcome ok = RunTool("100 5");
    EXPECT_EQ(ok.out,
              "100 =    100 =\n"
              " + 81     + 3^4\n"
              " + 27     + 3^3\n"
              " - 9      - 3^2\n"
              " + 1      + 3^0\n"
              "Result: 00000000000000000000000000000000000++-0+\n"
              "\n"
              "5 =     5 =\n"
              " + 9     + 3^2\n"
              " - 3     - 3^1\n"
              " - 1     - 3^0\n"
              "Result: 0000000000000000000000000000000000000+--\n");
    EXPECT_EQ(ok.status, 0);

    const Outcome failed = RunTool("4052555153018976513 12a 1");
    EXPECT_EQ(failed.err,
              "morvane-solve: Invalid floating point operation.\n"
              "morvane-solve: '12a' is not a valid integer value.\n");
    EXPECT_NE(failed.out.find("4052555153018976513 =    4052555153018976513 =\n"),
              std::string::npos);
    EXPECT_NE(failed.out.find("Result: 000000000000000000000000000000000000000+\n"),
              std::string::npos);
    EXPECT_EQ(failed.status, 1);
}

TEST(Cli, JsonIsValidWhateverTheBytes) {
    const Outcome o = RunTool("--json", std::string("\"\\\x01\xFF\xC3\xA9\n", 7));
    EXPECT_EQ(o.out,
              "{\"entry\": \"\\\"\\\\\\u0001\xEF\xBF\xBD\xC3\xA9\", \"working\": [], "
              "\"powers\": [], \"result\": null, \"error\": \"'\\\"\\\\\\u0001\xEF\xBF\xBD"
              "\xC3\xA9' is not a valid integer value.\"}\n");
}

TEST(Cli, HelpAndVersion) {
    const Outcome help = RunTool("--help 12a");
    EXPECT_NE(help.out.find("Usage: morvane-solve"), std::string::npos);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(RunTool("--version").out.rfind("morvane-solve ", 0), 0u);
}

TEST(Cli, LongBatchStreams) {
    std::string input;
    for (int i = 0; i < 3000; ++i) input += std::to_string(i * 7919 - 50000000) + "\n";
    const Outcome o = RunTool("--json", input);
    EXPECT_EQ(static_cast<int>(std::count(o.out.begin(), o.out.end(), '\n')), 3000);
    EXPECT_EQ(o.out.find("\"error\": \""), std::string::npos);
    EXPECT_EQ(o.status, 0);
}

}  // namespace
