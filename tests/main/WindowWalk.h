#pragma once
// Walks what a window shows: every text of its controls, and the German texts of the
// language database that a window in English must not show.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <string>

#include "Database.h"

namespace window_walk {

// Every text the window and its visible controls show, one line each.
inline QStringList ShownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    auto add = [&texts](const QString& text) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                texts << line.trimmed();
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) add(m->toPlainText());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
        else if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i) add(list->item(i)->text());
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
    }
    return texts;
}

// The German texts of "trans" whose English text differs: a window in English showing one
// of them shows a text the language switch missed.
inline QSet<QString> GermanOnlyTexts(const std::string& databaseFile)
{
    QSet<QString> german;
    const auto db = vistel::db::Database::OpenReadOnly(databaseFile);
    if (!db)
        return german;
    const auto table = db->ReadTable("trans");
    if (!table)
        return german;
    for (const auto& row : table->rows) {
        if (row.size() < 3 || !row[1] || !row[2] || row[2]->empty())
            continue;
        const QString de = QString::fromStdString(*row[1]).trimmed();
        const QString en = QString::fromStdString(*row[2]).trimmed();
        if (de != en && de.size() > 3)
            german << de;
    }
    return german;
}

// The texts of `window` that are German only.
inline QStringList GermanTextsOf(QWidget* window, const QSet<QString>& german)
{
    QStringList found;
    for (const QString& text : ShownTexts(window))
        if (german.contains(text))
            found << text;
    return found;
}

}  // namespace window_walk
