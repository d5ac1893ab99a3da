// Writes the main window's layout (Unit1/Layout.h) for the scripts that drive the real
// program: DIR/layout.env for the shell, one NAME=VALUE a line, and DIR/layout.json for the
// web test. Run by the build, so that no script writes a place or a size of its own.
// Usage: prism-layout DIR
#include "Unit1/Layout.h"

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <string>
#include <vector>

namespace {

struct Value {
    const char *name;
    int value;
};

struct Box {
    const char *name; // the JSON key; upper-cased, the prefix of its shell names
    Rect bounds;
};

std::string upper(const char *text)
{
    std::string s(text);
    for (char &c : s)
        c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: prism-layout DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<Value> sizes{{"CLIENT_WIDTH", Layout::ClientWidth},
                                   {"CLIENT_HEIGHT", Layout::ClientHeight},
                                   {"STORED_CLIENT_WIDTH", Layout::StoredClientWidth},
                                   {"STORED_CLIENT_HEIGHT", Layout::StoredClientHeight}};
    const std::vector<Box> boxes{{"picture", Layout::Picture},
                                 {"button1", Layout::Button1},
                                 {"button2", Layout::Button2},
                                 {"stored_button1", Layout::StoredButton1},
                                 {"stored_button2", Layout::StoredButton2}};

    // Each box as its left, top, width and height, and its centre, where a click on it goes.
    std::ofstream env(dir + "/layout.env");
    for (const Value &v : sizes)
        env << v.name << '=' << v.value << '\n';
    for (const Box &b : boxes) {
        const Rect &r = b.bounds;
        const std::string p = upper(b.name);
        env << p << "_LEFT=" << r.left << '\n'
            << p << "_TOP=" << r.top << '\n'
            << p << "_WIDTH=" << r.right - r.left << '\n'
            << p << "_HEIGHT=" << r.bottom - r.top << '\n'
            << p << "_X=" << (r.left + r.right) / 2 << '\n'
            << p << "_Y=" << (r.top + r.bottom) / 2 << '\n';
    }

    std::ofstream json(dir + "/layout.json");
    json << "{\n  \"client\": {\"width\": " << Layout::ClientWidth << ", \"height\": " << Layout::ClientHeight
         << "},\n  \"storedClient\": {\"width\": " << Layout::StoredClientWidth
         << ", \"height\": " << Layout::StoredClientHeight << "}";
    for (const Box &b : boxes) {
        const Rect &r = b.bounds;
        json << ",\n  " << std::quoted(b.name) << ": {\"left\": " << r.left << ", \"top\": " << r.top
             << ", \"width\": " << r.right - r.left << ", \"height\": " << r.bottom - r.top << "}";
    }
    json << "\n}\n";

    env.close();
    json.close();
    if (!env || !json) {
        std::fprintf(stderr, "prism-layout: cannot write the layout into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
