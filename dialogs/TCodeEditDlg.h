#pragma once
// Manual entry of a safe slave's code sequence: eight hexadecimal characters in four pairs.
// The teach dialog sets the address and the code before and reads the code after an OK.
#include <QString>

#include <cstdint>
#include <functional>

#include "TOKDialogs.h"

class QGroupBox;
class QLabel;
class QLineEdit;

class TCodeEditDlg : public TOKHelpRightDlg {
    Q_OBJECT
public:
    static constexpr const char* kCodeMask = "!     >AA AA AA AA;0;_";

    explicit TCodeEditDlg(QWidget* owner = nullptr);

    QGroupBox* GB_SAFE_ADR = nullptr;
    QLabel* L_ADRESSE = nullptr;
    QLabel* ST_SAFE_ADR = nullptr;
    QLabel* L_CODE = nullptr;
    QLineEdit* ME_CODE = nullptr;

    void SetAddress(std::uint8_t address);
    void SetCode(std::uint32_t code);
    std::uint32_t GetCode() const { return code_; }
    std::uint8_t Address() const { return address_; }

    // The eight code characters of the edit, without the mask's blanks.
    QString CodeText() const;

    // Sounds when a typed character is refused (default: the system beep).
    std::function<void()> Beep;

    void ME_CODEChange();
    void OKBtnClick();

protected:
    bool CanClose(int result) override;

private:
    std::uint32_t code_ = 0;
    std::uint8_t address_ = 0;
    QString lastGood_;  // the edit's text before the last change, for undoing it
};

// The dialog of the run, made by the first call.
TCodeEditDlg* CodeEditDlg();
// Shows the code entry for `address` with `code`; on OK `code` holds the entered value.
// The modal result: 1 OK, 2 cancelled.
int ExecuteCodeEditDlg(std::uint8_t address, std::uint32_t& code);
