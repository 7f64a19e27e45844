// Start-up of the program. Until the editors land it reports which parts of the
// program are built.
#include <cstdio>

int main(int, char**)
{
    std::printf("Ombrix V1.0\n"
                "Built so far: the scene data model's nodes, typed lists, kind names,\n"
                "memory pools, log and services. The editors are not built yet.\n");
    return 0;
}
