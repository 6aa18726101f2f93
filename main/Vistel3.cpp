// The program: creates its forms, runs until the main window has closed.
#include <QApplication>

#include <exception>

#include "Form.h"
#include "MessageBox.h"
#include "THauptFenster.h"

namespace {

// An exception that escapes a handler is shown and the program goes on.
class VistelApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            vistel::ui::ShowSystemMessage(QString::fromLocal8Bit(e.what()), vistel::ui::ApplicationTitle());
        } catch (...) {
            vistel::ui::ShowSystemMessage(QStringLiteral("Unknown error"), vistel::ui::ApplicationTitle());
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    VistelApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistel3"));
    vistel::ui::SetApplicationTitle(QStringLiteral("Konfigurator für AS-i Sicherheitsmonitor"));
    try {
        THauptFenster::StartOptions options;
        options.arguments = QApplication::arguments().mid(1);
        CreateApplicationForms(options);
    } catch (const std::exception& e) {
        // Without its forms the program cannot run.
        vistel::ui::ShowSystemMessage(QString::fromLocal8Bit(e.what()), vistel::ui::ApplicationTitle());
        return 1;
    }
    HauptFenster->show();
    const int result = QApplication::exec();
    DestroyApplicationForms();
    return result;
}
