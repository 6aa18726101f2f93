#pragma once
// The control's property page "General": the canvas width and height in pixels. The height
// must lie between 0 and 10000; the width is taken as it is.
#include <functional>

#include <QDialog>

class QLineEdit;

namespace tesk {

class CTeskPropPage : public QDialog {
    Q_OBJECT
public:
    explicit CTeskPropPage(QWidget* parent = nullptr);

    int CanvasWidth = 0;
    int CanvasHeight = 0;

    // Fills the edits from the two values.
    void Exchange();
    // Checks and takes the edits; false (with the range message shown) keeps the page open.
    bool Validate();
    void accept() override;

    // Where the range message goes; a message box by default.
    std::function<void(const QString&)> ShowMessage;

    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }

private:
    QLineEdit* m_width;
    QLineEdit* m_height;
};

}  // namespace tesk
