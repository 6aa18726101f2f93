#pragma once
// The test's "user" at a dialog's real modal loop.
#include <QComboBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace dialog_user {

// Picks an item of a list as the user does, so the list's change handler runs.
inline void Pick(QComboBox* combo, const QString& item)
{
    const int index = combo->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Runs `execute`, which shows `dlg` modally: `user` acts once it is shown and ends it; a
// dialog left open is cancelled.
template <typename Dialog, typename Execute>
int WhileShown(Dialog& dlg, const std::function<void()>& user, Execute execute)
{
    QTimer act;
    act.setSingleShot(true);
    QObject::connect(&act, &QTimer::timeout, [&] {
        if (user)
            user();
        if (dlg.isVisible())
            dlg.CancelBtn->click();
    });
    act.start(0);
    return execute();
}

}  // namespace dialog_user
