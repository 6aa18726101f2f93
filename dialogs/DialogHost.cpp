#include "DialogHost.h"

#include <QApplication>

#include "Language.h"

DialogHost& DialogServices()
{
    static DialogHost host;
    return host;
}

QString DialogText(const char* key)
{
    const QString k = QString::fromLatin1(key);
    return GlobalTranslator ? GlobalTranslator->Text(k) : k;
}

int DialogMessage(const QString& text, vistel::ui::DialogType type, vistel::ui::MessageButtons buttons)
{
    if (GlobalTranslator)
        return GlobalTranslator->MessageDialog(text, type, buttons);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return vistel::ui::mrCancel;
    vistel::ui::MessageBox box(text, type, buttons);
    return box.Execute();
}
