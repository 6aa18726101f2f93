#pragma once
// Creation of the time-element, EDM and output block dialogs: one global instance each,
// registered for the block types they edit.
class QWidget;

void CreateTimeAndOutputDialogs(QWidget* owner = nullptr);
void DestroyTimeAndOutputDialogs();
