// A stand-in for the optional plug-in: its entry writes the pointer it was given to the file
// that QUILLMOR_TRACE names, so a test sees whether and with what it was called.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void _Go(void* model)
{
    if (const char* trace = std::getenv("QUILLMOR_TRACE"))
        if (FILE* f = std::fopen(trace, "w")) {
            std::fprintf(f, "%p", model);
            std::fclose(f);
        }
}
