#pragma once
// Every block dialog of the program, created once at start and destroyed at the end.
class QWidget;

void CreateBlockDialogs(QWidget* owner = nullptr);
void DestroyBlockDialogs();
