#include "CBriskoApp.h"

#include "Staging.h"

bool CBriskoApp::InitInstance(const std::string& commandLine)
{
    m_bSucceeded = 0;
    enum class Mode { None, Uninstall, Install, TmpFolder } mode = Mode::None;
    // Exact and case-sensitive, in this order.
    if (commandLine == "/Uninstall")
        mode = Mode::Uninstall;
    else if (commandLine == "/Install")
        mode = Mode::Install;
    else if (commandLine == "/TmpFolder")
        mode = Mode::TmpFolder;
    if (mode == Mode::None) {
        m_bSucceeded = 1;
        return false;
    }

    const brisko::Folders folders = brisko::FindFolders();
    // Removing installed files needs no staging folder; the other modes need both.
    if (folders.program.empty() || (mode != Mode::Uninstall && folders.commonData.empty()))
        return false;

    bool ok = false;
    switch (mode) {
    case Mode::Uninstall: ok = brisko::RemoveInstalled(folders); break;
    case Mode::Install: ok = brisko::PutInPlace(folders); break;
    case Mode::TmpFolder: ok = brisko::SetAside(folders); break;
    case Mode::None: break;
    }
    m_bSucceeded = ok ? 1 : 0;
    return false;  // no window: the application ends at once
}

int CBriskoApp::ExitInstance() const
{
    if (m_exitResult != 0)
        return m_exitResult;
    return m_bSucceeded == 1 ? 0 : 255;
}
