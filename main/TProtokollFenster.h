#pragma once
// The monitor's plain-text configuration protocol, as the listing command fetched it. While
// the window is open the protocol's Save and Print items are enabled.
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCloseEvent;
class QHideEvent;
class QPlainTextEdit;
class QShowEvent;

class TProtokollFenster : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 4000;
    static constexpr const char* kHelpFile = "Protokoll.htm";

    explicit TProtokollFenster(QWidget* owner = nullptr);

    QPlainTextEdit* PROTOKOLL_Memo = nullptr;

    // The memo's lines, exactly as the monitor sent them.
    void SetLines(const QStringList& lines);
    QStringList Lines() const;

    // Enables (shown) or disables (closed) the protocol's Save and Print items.
    std::function<void(bool enabled)> EnableProtocolItems;

    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QStringList lines_;
};

extern QPointer<TProtokollFenster> ProtokollFenster;
