// The list of what a side defines, at the top of the reference side, against the contract's
// headers, which mark each such member "side:", and against every side's folder, which
// must define each one: a member added to the contract, or dropped from it, without the
// list following fails here with its name, before a new side is written from a stale list.
// The sides are the build's list (PRISM_SIDES: every platform/<side>/ with a Side.cmake),
// those that this build does not compile included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Source = PRISM_SOURCE_DIR;

std::string read(const fs::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

// The members that a header marks "side:", qualified by their class, each with the header.
// A mark stands on the comment above the declaration; inside a NativeDeleter it names the
// deleter.
std::map<std::string, std::string> markedIn(const std::string &header, const std::string &text)
{
    static const std::regex opens(R"(^\s*(?:class|struct)\s+(\w+)[^;]*\{)");
    static const std::regex mark(R"(^\s*// side:)");
    static const std::regex comment(R"(^\s*//)");
    static const std::regex forward(R"(^\s*struct\s+(\w+)\s*;)");
    static const std::regex function(R"((\w+)\s*\()");
    std::map<std::string, std::string> marked;
    std::vector<std::pair<std::string, int>> classes; // name, depth inside it
    int depth = 0;
    bool pending = false;
    for (const std::string &line : lines(text)) {
        std::smatch m;
        if (std::regex_search(line, mark)) {
            pending = true;
            continue;
        }
        const bool isComment = std::regex_search(line, comment);
        if (pending && !isComment && !line.empty()) {
            pending = false;
            std::string name;
            if (std::regex_search(line, m, forward) || std::regex_search(line, m, function))
                name = m[1];
            if (!classes.empty() && classes.back().first == "NativeDeleter")
                name = classes.size() > 1 ? classes[classes.size() - 2].first + "::NativeDeleter" : "NativeDeleter";
            else if (!classes.empty())
                name.insert(0, classes.back().first).insert(classes.back().first.size(), "::");
            marked[name] = header;
        }
        if (isComment)
            continue;
        if (std::regex_search(line, m, opens))
            classes.emplace_back(m[1], depth + 1);
        for (const char c : line) {
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (!classes.empty() && classes.back().second == depth)
                    classes.pop_back();
                --depth;
            }
        }
    }
    return marked;
}

std::map<std::string, std::string> markedInContract()
{
    std::map<std::string, std::string> all;
    for (const fs::directory_entry &entry : fs::directory_iterator(Source / "platform"))
        if (entry.path().extension() == ".h")
            all.merge(markedIn(entry.path().filename().string(), read(entry.path())));
    return all;
}

// The checklist: "//     Name   duty" lines under "//   Header.h", after "// side checklist:".
std::map<std::string, std::string> checklist()
{
    static const std::regex header(R"(^//   (\w+\.h)\s*$)");
    static const std::regex member(R"(^//     ([\w:]+)\s+\S)");
    std::map<std::string, std::string> listed;
    bool inList = false;
    std::string current;
    for (const std::string &line : lines(read(Source / "platform/headless/Headless.h"))) {
        std::smatch m;
        if (line == "// side checklist:") {
            inList = true;
        } else if (!inList) {
            continue;
        } else if (std::regex_search(line, m, header)) {
            current = m[1];
        } else if (std::regex_search(line, m, member)) {
            listed[m[1]] = current;
        } else {
            break;
        }
    }
    return listed;
}

// The sides, from the build's list.
std::vector<std::string> sides()
{
    std::vector<std::string> all;
    std::istringstream in(PRISM_SIDES);
    for (std::string side; std::getline(in, side, ',');)
        all.push_back(side);
    return all;
}

std::string names(const std::set<std::string> &set)
{
    std::string joined;
    for (const std::string &name : set)
        joined += " " + name;
    return joined;
}

TEST(SideChecklist, NamesWhatTheContractMarksAndNothingElse)
{
    const auto marked = markedInContract();
    const auto listed = checklist();
    ASSERT_GE(listed.size(), 20u) << "the checklist was not found in platform/headless/Headless.h";
    std::set<std::string> unlisted, unmarked;
    for (const auto &[name, header] : marked)
        if (!listed.contains(name))
            unlisted.insert(name);
    for (const auto &[name, header] : listed)
        if (!marked.contains(name))
            unmarked.insert(name);
    EXPECT_TRUE(unlisted.empty()) << "marked \"side:\" but not in the checklist:" << names(unlisted);
    EXPECT_TRUE(unmarked.empty()) << "in the checklist but marked \"side:\" nowhere:" << names(unmarked);
    for (const auto &[name, header] : listed) {
        if (marked.contains(name)) {
            EXPECT_EQ(header, marked.at(name)) << name << " is listed under another header than its own";
        }
    }
}

// Every side defines every member of the list in its own folder. (A side that is not built
// here would otherwise be found wanting only by its own build.)
TEST(SideChecklist, EverySideDefinesEveryMember)
{
    const auto listed = checklist();
    ASSERT_FALSE(listed.empty());
    const auto all = sides();
    // The reference side at least; an empty list would pass for every side.
    ASSERT_NE(std::find(all.begin(), all.end(), "headless"), all.end()) << "the sides listed: " << PRISM_SIDES;
    for (const std::string &side : all) {
        std::string code;
        for (const fs::directory_entry &entry : fs::directory_iterator(Source / "platform" / side))
            if (entry.path().extension() == ".cpp")
                code += read(entry.path());
        std::set<std::string> missing;
        for (const auto &[name, header] : listed) {
            std::string pattern;
            if (name.ends_with("::Native"))
                pattern = "struct " + name + R"(\b)";
            else if (name.ends_with("::NativeDeleter"))
                pattern = name + R"(::operator\(\)\()";
            else
                // A definition: the name, its parameters, and the body's brace, not a call's ";".
                pattern = R"((^|[\s*&]))" + name + R"(\([^;{]*\)\s*(const\s*)?\{)";
            if (!std::regex_search(code, std::regex(pattern)))
                missing.insert(name);
        }
        EXPECT_TRUE(missing.empty()) << "platform/" << side << "/ does not define:" << names(missing);
    }
}

// Every side has its test driver, which names it as the tests' names carry it: without one,
// the contract's suite would not run on the side.
TEST(SideChecklist, EverySideHasATestDriver)
{
    for (const std::string &side : sides()) {
        const fs::path driver = Source / "tests/side" / (side + ".cpp");
        ASSERT_TRUE(fs::exists(driver)) << "no test driver " << driver;
        const std::regex name(R"(const char \*name\(\)\s*\{\s*return ")" + side + R"(";)");
        EXPECT_TRUE(std::regex_search(read(driver), name)) << driver << " does not name its side \"" << side << "\"";
    }
}

} // namespace
