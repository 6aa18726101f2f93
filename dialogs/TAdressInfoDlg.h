#pragma once
// A developer's view of the two slave tables: for every address 0 to 31 of AS-i circuit 1
// and circuit 2 the text key of its usage code, refreshed every 500 ms while shown and bound
// to a model. The program itself never opens it.
#include <QDialog>

#include <cstdint>

class OASiKonfiguration;
class QListWidget;
class QTimer;

// The text key of a slave-table usage code; "not defined" for a code without one.
const char* AddressUsageKey(std::uint8_t code);

class TAdressInfoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 500;

    explicit TAdressInfoDlg(QWidget* owner = nullptr);

    QListWidget* ListBox1 = nullptr;  // AS-i circuit 1
    QListWidget* ListBox2 = nullptr;  // AS-i circuit 2
    QTimer* Timer1 = nullptr;

    void Bind(const OASiKonfiguration* configuration) { configuration_ = configuration; }
    void Timer1Timer();

private:
    const OASiKonfiguration* configuration_ = nullptr;
};
