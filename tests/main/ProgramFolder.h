#pragma once
// The program's folders below one temporary folder, and the main window started on them: a
// common data folder with the built language database and the master settings, an empty
// registry and device folder, a program file, and the environment that points the program
// there.
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Form.h"
#include "MessageBox.h"
#include "THauptFenster.h"
#include "TempFolder.h"

namespace program_folder {

inline std::string CommonFolder(const TempFolder& root)
{
    return root / "common/Kalmoor/Vistel/3.05/";
}

inline void LayOut(const TempFolder& root)
{
    namespace fs = std::filesystem;
    const std::string common = CommonFolder(root);
    fs::create_directories(common);
    fs::copy_file(VISTEL_LANGUAGE_DATABASE, common + "SPRACHEN3.MDB");
    fs::copy_file(VISTEL_MASTER_SETTINGS, common + "VISTEL.INI");
    fs::create_directories(root / "registry");
    fs::create_directories(root / "dev");
    fs::create_directories(root / "prefix/bin");
    std::ofstream(root / "prefix/bin/Vistel3") << "program";
    ::setenv("VISTEL_COMMON_DATA_DIR", (root / "common").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("VISTEL_REGISTRY_DIR", (root / "registry").c_str(), 1);
}

// The program opens COM `port` as `device`.
inline void MapPort(int port, const std::string& device)
{
    ::setenv(("VISTEL_COM" + std::to_string(port)).c_str(), device.c_str(), 1);
}

// The user's settings that pick COM `port` and the link kind, without the start assistant;
// returns the file.
inline std::string WriteLinkSettings(const TempFolder& root, int port, bool adapter)
{
    const std::string user = root / "config/Kalmoor/Vistel/3.05/";
    std::filesystem::create_directories(user);
    std::ofstream(user + "VISTEL.INI") << "[Options]\nComPort=" << port << "\nZRProtocol=" << (adapter ? 1 : 0)
                                       << "\nAssistent=0\n";
    return user + "VISTEL.INI";
}

// The folders with the user's settings on COM `port`, which the program opens as `device`;
// returns the settings file.
inline std::string LayOutOnPort(const TempFolder& root, int port, const std::string& device, bool adapter)
{
    MapPort(port, device);
    LayOut(root);
    return WriteLinkSettings(root, port, adapter);
}

// The application's forms as the program creates them, with devices looked for below `root`.
inline THauptFenster* Start(const TempFolder& root, QStringList arguments = {})
{
    THauptFenster::StartOptions options;
    options.programFile = QString::fromStdString(root / "prefix/bin/Vistel3");
    options.arguments = arguments;
    options.scanRoots.dev = root / "dev";
    options.scanRoots.sysTty = root / "dev";
    CreateApplicationForms(options);
    return HauptFenster;
}

// Ends the forms, the message hook and the environment; `port`, when not 0, is unmapped too.
inline void End(int port = 0)
{
    DestroyApplicationForms();
    vistel::ui::SetMessageHook({});
    for (const char* name : {"VISTEL_COMMON_DATA_DIR", "XDG_CONFIG_HOME", "VISTEL_REGISTRY_DIR"})
        ::unsetenv(name);
    if (port != 0)
        ::unsetenv(("VISTEL_COM" + std::to_string(port)).c_str());
}

}  // namespace program_folder
