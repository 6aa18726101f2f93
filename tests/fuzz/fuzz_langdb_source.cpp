// The language database's text sources: any source files either build a database whose
// three tables read back whole, or fail with reasons and leave no database behind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Database.h"
#include "FuzzInput.h"
#include "LangDbBuilder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Byte 0xFF (never part of UTF-8 text) separates the files; a part left out is no file.
    static const char* const kFiles[] = {"trans/a.tsv", "trans/b.tsv", "hints/a.tsv", "devices/a.tsv"};
    const fs::path source = fs::path(fuzz::ScratchFolder()) / "src";
    const fs::path output = fs::path(fuzz::ScratchFolder()) / "SPRACHEN3.MDB";
    std::error_code ec;
    fs::remove_all(source, ec);
    fs::remove(output, ec);
    for (const char* table : {"trans", "hints", "devices"})
        fs::create_directories(source / table);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    for (const char* file : kFiles) {
        if (pos > text.size())
            break;
        std::size_t end = text.find('\xFF', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > pos)
            fuzz::WriteScratchFile("src/" + std::string(file), text.substr(pos, end - pos));
        pos = end + 1;
    }

    std::string error;
    const bool built = vistel::langdb::BuildLanguageDatabase(source, output, &error);
    if (!built) {
        if (error.empty() || fs::exists(output))
            std::abort();  // a failure names its reasons and writes nothing
        return 0;
    }
    auto database = vistel::db::Database::OpenReadOnly(output.string());
    if (!database)
        std::abort();
    for (const char* table : {"trans", "hints", "devices"}) {
        const auto rows = database->ReadTable(table);
        if (!rows || rows->columns.empty())
            std::abort();
        for (const auto& row : rows->rows)
            if (row.size() != rows->columns.size())
                std::abort();
    }
    return 0;
}
