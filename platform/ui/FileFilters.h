#pragma once
// The file dialogs' name filters from the texts' "desc (*.WQ3)|*.WQ3|..." form.
#include <QString>
#include <QStringList>

namespace vistel::ui {

// One Qt filter "desc (*.WQ3 *.wq3)" per description and pattern pair; every pattern also
// in lower case, since Linux names keep their case. A description without its pattern is
// left out.
QStringList NameFilters(const QString& text);

}  // namespace vistel::ui
