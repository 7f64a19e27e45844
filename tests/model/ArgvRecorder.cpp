// Test helper: writes each argument after the first into the file named by the
// first, one per line.
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    FILE* f = std::fopen(argv[1], "w");
    if (!f)
        return 1;
    for (int i = 2; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    return std::fclose(f) == 0 ? 0 : 1;
}
