#pragma once
// The three modes of the staging tool on its folders: the program folder, whose files are set
// aside and put back, and the staging folder below the common data folder. Installed, the
// program folder is split: the package's files lie read-only in <prefix>/share/vistel3/, what
// is written afterwards (the files put in place, the site's manuals) in the state folder
// /var/lib/vistel3/. A file to set aside is taken from the state folder, or from the shipped
// folder when the state folder has none of that name.
//
// The tool runs as root from the package's maintainer scripts, so the staging side trusts
// nothing it did not make itself: a staging folder that is a symbolic link or belongs to
// another user is refused, it is created with mode 0700, and no link is ever followed while
// deleting or copying.
#include <string>

namespace brisko {

inline constexpr int kFileCount = 9;
inline constexpr char kStagingFolderName[] = "VISTEL.INSTALL.TEMP";

// Relative names inside the staging folder and inside the program folder, in copy order.
extern const char* const kStagingNames[kFileCount];
extern const char* const kInstalledNames[kFileCount];

struct Folders {
    std::string program;      // the state folder, ends with '/'; empty when unknown
    std::string shipped;      // the package's read-only files, ends with '/'
    std::string commonData;   // the common data folder, ends with '/'; empty when unknown
};

// For <root>/usr/<bin>/Brisko (or <prefix>/<bin>/Brisko) the state folder
// <root>/var/lib/vistel3/ (<prefix>/var/lib/vistel3/), the shipped folder
// <prefix>/share/vistel3/ and the common data folder, which is $VISTEL_COMMON_DATA_DIR when set,
// else the state folder. A relative or unreadable location counts as unknown.
Folders FindFolders();

// "/TmpFolder": the staging folder made anew and the nine files copied into it.
bool SetAside(const Folders& folders);

// "/Install": the staged files copied to their installed names, then the staging folder
// removed. True only when all nine were copied and the staging folder is gone.
bool PutInPlace(const Folders& folders);

// "/Uninstall": the nine installed files deleted; always true.
bool RemoveInstalled(const Folders& folders);

}  // namespace brisko
