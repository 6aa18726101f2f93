#include "Welmont.h"

#include "CLicenseDlg.h"
#include "TermsTable.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

namespace welmont {

namespace {

// The library's application object: it makes a Qt application when the host has none and
// ends it again when the call is over.
class CWelmontApp {
public:
    bool InitInstance()
    {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "Welmont";
            static char* argv[] = {name, nullptr};
            own_ = std::make_unique<QApplication>(argc, argv);
        }
        return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    }

private:
    std::unique_ptr<QApplication> own_;
};

constexpr std::uint32_t kPropertyBuffer = 260;

// The property's value, or false when the call fails or the value is empty.
bool ReadProperty(vistel::installer::SessionHandle session, const char* name, QString& value)
{
    char16_t buffer[kPropertyBuffer];
    std::uint32_t size = kPropertyBuffer;
    if (vistel::installer::GetProperty(session, name, buffer, &size) != vistel::installer::kSuccess || size == 0)
        return false;
    value = QString::fromUtf16(buffer, size);
    return true;
}

}  // namespace

bool CanShowWindows()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

}  // namespace welmont

unsigned ShowDisclaimers(vistel::installer::SessionHandle hInstall)
{
    using namespace welmont;
    QString productName, language, oemId;
    if (!ReadProperty(hInstall, "ProductName", productName) || !ReadProperty(hInstall, "ZR_LANGID", language) ||
        !ReadProperty(hInstall, "OEMID", oemId))
        return vistel::installer::kActionFailure;

    const std::string edition = oemId.toStdString();
    const std::string key = language.toStdString();
    const char* const* pieces = FindTerms(RowOfEdition(edition.c_str()), key.c_str());
    if (pieces == nullptr || !CanShowWindows())
        return vistel::installer::kActionSuccess;

    QString terms;
    for (int i = 0; i < kMaxPieces; ++i)
        if (pieces[i] != nullptr)
            terms += QString::fromLatin1(pieces[i]);

    CWelmontApp app;
    if (!app.InitInstance())
        return vistel::installer::kActionSuccess;
    CLicenseDlg dialog(productName, terms);
    return dialog.exec() == CLicenseDlg::kNext ? vistel::installer::kActionSuccess
                                               : vistel::installer::kActionUserExit;
}
