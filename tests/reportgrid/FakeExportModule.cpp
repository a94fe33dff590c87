// Records the arguments it is called with into the file named by
// REPORTGRID_EXPORT_RECORD, one per line.
#include <cstdio>
#include <cstdlib>

namespace {
void writeText(std::FILE* out, const char16_t* text)
{
    for (; text && *text; ++text)
        std::fprintf(out, "%04x", unsigned(*text));
    std::fputc('\n', out);
}
} // namespace

extern "C" void Pro_cxGridToExcel(void* context, void* grid, const char16_t* title, int intArg,
                                  bool flag1, bool flag2, const char16_t* extraLine)
{
    const char* record = std::getenv("REPORTGRID_EXPORT_RECORD");
    if (!record)
        return;
    std::FILE* out = std::fopen(record, "w");
    if (!out)
        return;
    std::fprintf(out, "%p\n%p\n", context, grid);
    writeText(out, title);
    std::fprintf(out, "%d\n%d\n%d\n", intArg, int(flag1), int(flag2));
    writeText(out, extraLine);
    std::fclose(out);
}
