#pragma once
// Creation of the slave block dialogs and the constant and logic block dialogs: one global
// instance each, registered for the block types they edit.
class QWidget;

void CreateSlaveAndLogicDialogs(QWidget* owner = nullptr);
void DestroySlaveAndLogicDialogs();
