#pragma once
// A status-bar panel: a text that does not fit ends with an ellipsis and shows whole as the
// panel's tooltip, instead of being cut off in the middle of a word.
#include <QLabel>

class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    // The text as the panel shows it in its current width.
    QString ShownText() const;
    bool IsElided() const;

    // Long texts never widen the status bar: the panel keeps the width it was given.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    int Room() const;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
