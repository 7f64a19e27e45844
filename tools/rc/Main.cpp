// ombrix_rc --namespace NS --symbol NAME -o OUT.cpp FILE...
// Compiles resource files into one C++ table; on any error prints it and exits 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/rc/ResourceCompiler.h"

// Exits with 0 on success, 2 for a command line with a part missing, and 1 when reading, parsing,
// checking or writing fails.
int main(int argc, char** argv)
{
    std::string ns, symbol, output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        // An option in last place has no value and ends up among the inputs; its string then stays
        // empty unless given earlier.
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--namespace") && hasValue) ns = argv[++i];
        else if (!std::strcmp(argv[i], "--symbol") && hasValue) symbol = argv[++i];
        else if (!std::strcmp(argv[i], "-o") && hasValue) output = argv[++i];
        else inputs.push_back(argv[i]);
    }
    if (ns.empty() || symbol.empty() || output.empty()) {
        std::fprintf(stderr, "usage: ombrix_rc --namespace NS --symbol NAME -o OUT.cpp FILE...\n");
        return 2;
    }
    rc::Resources res;
    std::string error;
    for (const std::string& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: error: cannot open resource file\n", path.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        // Each file adds to the same res, so the check waits until the last one is parsed.
        if (!rc::ParseResources(text.str(), path, res, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    if (!rc::CheckResources(res, error)) {
        std::fprintf(stderr, "resources: %s\n", error.c_str());
        return 1;
    }
    // Writes beside the target, so a failed write leaves an earlier output as it was. The block
    // below closes the stream before the rename.
    std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << rc::EmitResources(res, ns, symbol);
        // Flushing here brings out errors of buffered data, which the destructor would swallow.
        if (!out.flush()) {
            std::fprintf(stderr, "%s: error: cannot write\n", output.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "%s: error: cannot write\n", output.c_str());
        return 1;
    }
    return 0;
}
